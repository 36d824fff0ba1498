// main window tests
