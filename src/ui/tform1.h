#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "form.h"
#include "questions.h"

class QComboBox;
class QLabel;

namespace yux3::ui {

class MaskEdit;
class QtQuestions;
class TForm3;

// The main window. Its widgets mirror the texts of one yux3::Form: a user's
// edit goes to the Form, and every text the Form stores comes back to the
// widget of its field. The window keeps no value of its own.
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
    Questions& questions() { return *m_questions; }
    // Where every command's messages and questions go from now on.
    void setQuestions(Questions& questions) { m_questions = &questions; }
    // The toolkit's dialogs, "OpenDialog1" among them.
    QtQuestions& dialogs() { return *m_dialogs; }

    // The diagram window that "Diagram of JCB  Photometric System" shows.
    void setDiagramWindow(TForm3* form3);
    QWidget* diagramWindow() const;

    // The widget of a catalogue field, by its index (nullptr if none).
    QWidget* fieldWidget(int field) const;

    // Creation handler: program_path and the settings load.
    void FormCreate();

    // Button handlers.
    void Button1Click();  // Write to file
    void Button2Click();  // Save instrumental values
    void Button3Click();  // Compute
    void Button4Click();  // Exit
    void Button5Click();  // Diagram
    void Button6Click();  // Clear
    void Button7Click();  // Save values (on Button8)
    void Button9Click();  // Load values
    void BitBtn1Click();  // working folder (BitBtn1 and BitBtn2)

signals:
    // The window was closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void buildTabOrder();
    void connectDropDown(QComboBox* box, int field);
    void showField(int field, const std::string& text);
    // Runs a command; its failure is shown in an error box.
    void run(const std::function<void()>& command);

    std::unique_ptr<Form> m_ownForm;
    Form* m_form = nullptr;
    std::unique_ptr<QtQuestions> m_dialogs;
    Questions* m_questions = nullptr;
    QPointer<TForm3> m_form3;
    std::vector<QWidget*> m_fields;  // by catalogue index
    int m_observer = 0;
    bool m_showingFormText = false;  // a drop-down list is being set by the Form
};

}  // namespace yux3::ui
