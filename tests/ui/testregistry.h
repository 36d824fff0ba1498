#pragma once

#include <QObject>
#include <functional>
#include <vector>

// All Qt Test classes of the window module run in one executable; each test
// file registers its class here.
namespace yux3::test {

struct UiTest {
    const char* name;
    std::function<QObject*()> make;
};

std::vector<UiTest>& uiTests();

struct RegisterUiTest {
    RegisterUiTest(const char* name, std::function<QObject*()> make)
    {
        uiTests().push_back({name, std::move(make)});
    }
};

}  // namespace yux3::test

#define YUX3_UI_TEST(Class) \
    static ::yux3::test::RegisterUiTest s_register_##Class(#Class, [] { return new Class; })
