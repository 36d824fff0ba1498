/*
 * Runs the registered test objects in turn in one process and exits with 1 if any of them fails,
 * else with 0.
 */
#include <QApplication>
#include <QTest>
#include <memory>

#include "testregistry.h"

namespace yux3::test {
std::vector<UiTest>& uiTests()
{
    static std::vector<UiTest> tests;
    return tests;
}
}  // namespace yux3::test

int main(int argc, char** argv)
{
    // Both variables must be in place before QApplication is built, which reads them.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int failed = 0;
    for (const auto& t : yux3::test::uiTests()) {
        std::unique_ptr<QObject> object(t.make());
        failed += QTest::qExec(object.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}
