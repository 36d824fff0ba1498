#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "form.h"
#include "questions.h"
#include "session.h"

class QComboBox;
class QScrollArea;

namespace yux3::ui {

struct ControlEntry;
class QtQuestions;
class TForm3;

// The main window. Its widgets mirror the texts of one yux3::Form: a user's
// edit goes to the Form, and every text the Form stores comes back to the
// widget of its field. The window keeps no value of its own; the commands
// its buttons start work on the Form and live below the window.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds every control with the Form's texts (the initial texts of a
    // fresh Form); no change rule runs. form and questions, when given, must
    // outlive the window; otherwise the window owns a Form and answers
    // questions with dialogs.
    explicit TForm1(QWidget* parent = nullptr);
    TForm1(Form* form, Questions* questions, QWidget* parent = nullptr);
    ~TForm1() override;

    Form& form() { return *m_form; }
    // The start folder and the working folder of this window's commands.
    Session& session() { return m_session; }

    // The diagram window that "Diagram of JCB  Photometric System" shows.
    void setDiagramWindow(TForm3* form3);

    // Creation handler: the start folder and the settings load.
    void FormCreate();

    // The 833 x 730 client area every control is placed on. It is the whole
    // window unless the screen is too small for it; then it scrolls.
    QWidget* clientArea() const { return m_client; }
    // Places the window within a screen's available area (see placeWindow):
    // where the area is too small, the window can be resized up to its
    // designed size and its client area scrolls. Done at the first showing
    // unless done before.
    void fitInto(const QRect& available);

signals:
    // The window was closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    // The window's own commands; every other button starts a command below
    // the window (see the command table in tform1.cpp).
    void Button4Click();  // Exit
    void Button5Click();  // Diagram
    void Button6Click();  // Clear

private:
    void build();
    QWidget* createControl(const ControlEntry& entry, QWidget* parent, int field);
    QComboBox* createDropDown(QWidget* parent, int field);
    void connectCommands();
    // The width of the client area's vertical scroll bar.
    int scrollBarExtent() const;
    // The controls by their names in the control table; looking each one up
    // among the window's children would search them all every time.
    using ControlsByName = std::unordered_map<std::string_view, QWidget*>;
    void buildTabOrder(const ControlsByName& controls);
    void connectDropDown(QComboBox* box, int field);
    // Shows a text the Form holds in a drop-down list, without reporting it.
    void showListText(QComboBox* box, const QString& text);
    void followText(QComboBox* box);
    // The widget of a catalogue field, by its index (nullptr if none).
    QWidget* fieldWidget(int field) const;
    void showField(int field, const std::string& text);
    // Runs a command; its failure is shown in an error box.
    void run(const std::function<void()>& command);
    void runCommandOf(const QString& objectName);

    QScrollArea* m_scroller = nullptr;
    QWidget* m_client = nullptr;
    bool m_placed = false;

    std::unique_ptr<Form> m_ownForm;
    Form* m_form = nullptr;
    Session m_session;
    // Owns "OpenDialog1" for as long as the window lives.
    std::unique_ptr<QtQuestions> m_dialogs;
    Questions* m_questions = nullptr;
    QPointer<TForm3> m_form3;
    std::vector<QWidget*> m_fields;  // by catalogue index
    int m_observer = 0;
    bool m_showingFormText = false;  // a drop-down list is being set by the Form
};

}  // namespace yux3::ui
