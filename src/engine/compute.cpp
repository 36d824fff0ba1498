#include "compute.h"
