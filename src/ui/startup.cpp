#include "startup.h"

#include <QCoreApplication>

#include "tform1.h"
#include "tform3.h"

namespace yux3::ui {

MainProgram::MainProgram(Questions* questions) : m_quit([] { QCoreApplication::quit(); })
{
    m_form1 = std::make_unique<TForm1>(nullptr, questions);
    m_form1->FormCreate();
    m_form3 = std::make_unique<TForm3>();
    m_form1->setDiagramWindow(m_form3.get());
    // The diagram window alone must not keep the program running.
    QObject::connect(m_form1.get(), &TForm1::closed, m_form1.get(), [this] {
        m_form3->close();
        if (m_quit)
            m_quit();
    });
}

MainProgram::~MainProgram() = default;

void MainProgram::show()
{
    m_form1->show();
}

}  // namespace yux3::ui
