#include "tform1.h"

#include "tform3.h"

#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <QValidator>
#include <algorithm>
#include <array>
#include <map>

#include "catalogue.h"
#include "compute.h"
#include "controltable.h"
#include "maskedit.h"
#include "pictures.h"
#include "placement.h"
#include "qtquestions.h"
#include "qtstrings.h"
#include "results.h"
#include "settings.h"
#include "shownvalue.h"
#include "windowpalette.h"
#include "windowstyle.h"
#include "starfield.h"
#include "workfolder.h"

namespace yux3::ui {
namespace {

// A wheel turned over a list the user is not working in must not pick an
// item: a choice resets every result, and that would happen by accident
// while scrolling past the window.
class WheelOnlyWithFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) {
            auto* widget = static_cast<QWidget*>(watched);
            if (!widget->hasFocus() && !widget->isAncestorOf(QApplication::focusWidget()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Return and Enter press the focused button, as on every desktop; Space
// does already. No button is a default button: with the focus elsewhere,
// the keys stay with the control that has it.
class ReturnPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (!key->isAutoRepeat())
                    static_cast<QAbstractButton*>(watched)->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A field's text is one line of the settings file: a line break pasted into
// a drop-down list would split the file, and other control characters have
// no place in a value either. A paste keeps its first line that holds
// anything once the terminal's escape sequences (colours, bracketed paste)
// and every other control character are gone; a paste that holds nothing
// is refused, and the list keeps its text. So the text a change rule sees is
// the text the list shows. The lists hold numbers, so a comma is the
// decimal point as in the masked fields. The toolkit takes the text as this
// validator leaves it.
class OneLineOnly : public QValidator {
public:
    explicit OneLineOnly(QLineEdit* line) : QValidator(line), m_line(line)
    {
        // Where a paste goes: the selection it replaces, or the caret.
        const auto follow = [this] {
            m_insertAt = m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
        };
        connect(line, &QLineEdit::cursorPositionChanged, this, follow);
        connect(line, &QLineEdit::selectionChanged, this, follow);
    }

    State validate(QString& input, int& pos) const override
    {
        input = withDecimalPoint(input);
        if (std::none_of(input.cbegin(), input.cend(), unwanted))
            return Acceptable;
        // What was just put in ends at the caret.
        const int start = std::clamp(m_insertAt, 0, pos);
        const QString kept = firstLine(input.mid(start, pos - start));
        if (kept.isEmpty())
            return Invalid;
        QString rest = input.mid(pos);
        QString before = input.left(start);
        before.removeIf(unwanted);
        input = before + kept + rest.removeIf(unwanted);
        pos = static_cast<int>(before.size() + kept.size());
        return Acceptable;
    }

private:
    static bool lineBreak(QChar ch)
    {
        return ch == u'\n' || ch == u'\r' || ch == u'\v' || ch == u'\f' || ch == QChar(0x85) ||
               ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator;
    }
    static bool unwanted(QChar ch) { return ch.category() == QChar::Other_Control || lineBreak(ch); }

    static QString firstLine(QString pasted)
    {
        // CSI sequences (ESC [ parameters final) and two-character ones.
        static const QRegularExpression escape(QStringLiteral("\x1b(\\[[0-?]*[ -/]*[@-~]|[@-Z\\\\-_])"));
        pasted.remove(escape);
        QString line;
        for (QChar ch : pasted) {
            if (lineBreak(ch)) {
                if (!line.trimmed().isEmpty())
                    break;
                line.clear();
            } else if (!unwanted(ch)) {
                line += ch;
            }
        }
        return line.trimmed().isEmpty() ? QString() : line;
    }

    QLineEdit* m_line;
    int m_insertAt = 0;
};

constexpr const char* kCaption = "YUX3:  UBVRcIc Photometric CCD exposure calculation";

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

void fitToText(QLabel* label)
{
    label->resize(textExtent(label));
}

// Name, face, colour and place as the table gives them. A control without a
// size in the table fits itself to its text and keeps its left and top edges.
void setLook(QWidget* widget, const ControlEntry& entry)
{
    widget->setObjectName(toQString(entry.name));
    if (entry.font != FontRole::Default)
        widget->setFont(roleFont(entry.font));
    if (entry.colour)
        setTextColour(widget, bandQColor(*entry.colour));
    else if (entry.font == FontRole::CoefficientK)
        setTextColour(widget, QColor(0, 0, 0));
    if (!entry.tip.empty())
        widget->setToolTip(toQString(entry.tip));
    if (entry.width > 0) {
        widget->setGeometry(entry.left, entry.top, entry.width, entry.height);
    } else {
        widget->move(entry.left, entry.top);
        if (auto* label = qobject_cast<QLabel*>(widget))
            fitToText(label);
        else
            widget->adjustSize();
    }
}

bool takesFocus(ControlKind kind)
{
    return kind == ControlKind::Button || kind == ControlKind::PictureButton || kind == ControlKind::MaskedEdit ||
           kind == ControlKind::DropDown;
}

// The commands below the window, by the objects that start them: the window
// runs its creation handler, a button its command when clicked. A command
// works on the Form, the session and the questions alone, so the window only
// has to hand them over and show a failure.
struct Command {
    std::array<const char*, 2> objects;  // unused places are nullptr
    void (*run)(Form& form, Session& session, Questions& questions);
};

void compute(Form& form, Session& /*session*/, Questions& questions)
{
    yux3::runCompute(form, questions);
}

const std::array<Command, 7> kCommands = {{
    {{kWindowName}, &yux3::loadStartSettings},
    {{"Button1"}, &yux3::writeResultsFile},
    {{"Button2"}, &yux3::saveSettings},
    {{"Button3"}, &compute},
    {{"Button8"}, &yux3::saveStarField},  // no control is named Button7
    {{"Button9"}, &yux3::loadStarField},
    {{"BitBtn1", "BitBtn2"}, &yux3::chooseWorkingFolder},
}};

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm1(nullptr, nullptr, parent) {}

TForm1::TForm1(Form* form, Questions* questions, QWidget* parent) : QWidget(parent)
{
    if (!form) {
        m_ownForm = std::make_unique<Form>();
        form = m_ownForm.get();
    }
    m_form = form;
    m_dialogs = std::make_unique<QtQuestions>(this);
    m_questions = questions ? questions : m_dialogs.get();

    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(roleFont(FontRole::Default));
    // Before the controls are made: each caption's own colour is set on a
    // copy of this palette.
    setPalette(windowPalette());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // No layout: every control stands where the table puts it, and the
    // window cannot be resized (unless the screen is too small for it).
    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setBackgroundRole(QPalette::Window);
    m_scroller->viewport()->setBackgroundRole(QPalette::Window);
    m_client = new QWidget;
    m_client->resize(kClientWidth, kClientHeight);
    m_scroller->setWidget(m_client);
    setFixedSize(kClientWidth, kClientHeight);
    m_scroller->resize(size());
    move(kFirstLeft, kFirstTop);

    build();
    m_observer = m_form->addObserver([this](int field, const std::string& text) { showField(field, text); });
}

TForm1::~TForm1()
{
    m_form->removeObserver(m_observer);
    // An owned Form goes before the controls do: nothing they signal while
    // being destroyed may reach it.
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
}

QWidget* TForm1::fieldWidget(int field) const
{
    if (field < 0 || static_cast<std::size_t>(field) >= m_fields.size())
        return nullptr;
    return m_fields[static_cast<std::size_t>(field)];
}

void TForm1::build()
{
    m_fields.assign(fieldCatalogue().size(), nullptr);
    QHash<QString, QWidget*> containers;
    containers.insert(QString::fromLatin1(kWindowName), m_client);
    std::vector<QGroupBox*> boxes;
    ControlsByName controls;

    for (const ControlEntry& entry : controlTable()) {
        QWidget* parent = containers.value(QString::fromLatin1(entry.parent), nullptr);
        Q_ASSERT(parent);  // the table lists every container before its controls
        const int field = fieldIndex(entry.name);
        QWidget* widget = createControl(entry, parent, field);
        setLook(widget, entry);
        if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            containers.insert(box->objectName(), box);
            boxes.push_back(box);
        }
        if (field >= 0)
            m_fields[static_cast<std::size_t>(field)] = widget;
        controls.emplace(entry.name, widget);
    }

    // Group boxes lie under the controls beside them ("Compute" and "Exit"
    // are drawn over the outputs box).
    for (QGroupBox* box : boxes)
        box->lower();

    // Frames, margins and arrows at 96 dpi like everything else placed here;
    // captions draw no such thing.
    QStyle* style = controlStyle();
    for (const auto& [name, widget] : controls) {
        if (!qobject_cast<QLabel*>(widget))
            widget->setStyle(style);
        if (auto* box = qobject_cast<QComboBox*>(widget))
            box->lineEdit()->setStyle(style);
    }
    for (QScrollBar* bar : {m_scroller->horizontalScrollBar(), m_scroller->verticalScrollBar()})
        bar->setStyle(style);
    auto* returnPresses = new ReturnPressesButton(this);
    for (QPushButton* button : m_client->findChildren<QPushButton*>())
        button->installEventFilter(returnPresses);
    // The first input field has the keyboard when the window opens.
    controls.at("ComboBox1")->setFocus();

    buildTabOrder(controls);
    connectCommands();
}

QWidget* TForm1::createControl(const ControlEntry& entry, QWidget* parent, int field)
{
    switch (entry.kind) {
    case ControlKind::GroupBox:
        return new QGroupBox(QString::fromLatin1(entry.caption), parent);
    case ControlKind::Button: {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), parent);
        // No button is the default: Enter has no command of its own.
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::PictureButton: {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        // The picture says nothing to a screen reader; both picture buttons
        // choose the working folder.
        button->setAccessibleName(QStringLiteral("Choose the working folder"));
        const QPixmap folder = folderPicture();
        button->setIcon(QIcon(folder));
        button->setIconSize(folder.size());
        return button;
    }
    case ControlKind::StaticText:
    case ControlKind::Result:
    case ControlKind::FocalRatio: {
        const QString text = field >= 0 ? toQString(m_form->text(field)) : QString::fromLatin1(entry.caption);
        auto* label = entry.kind == ControlKind::StaticText ? new QLabel(parent) : new ShownValue(parent);
        // The format before the text: a label given another format lays its
        // text out again.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setText(text);
        return label;
    }
    case ControlKind::MaskedEdit: {
        auto* edit = new MaskEdit(m_form->pattern(field), m_form->text(field), parent);
        edit->setChangeHandler(
            [this, field](const std::string& text) { run([&] { m_form->setByUser(field, text); }); });
        return edit;
    }
    case ControlKind::DropDown:
        return createDropDown(parent, field);
    }
    Q_UNREACHABLE();
}

QComboBox* TForm1::createDropDown(QWidget* parent, int field)
{
    auto* box = new QComboBox(parent);
    connectDropDown(box, field);  // makes it editable
    // The list offers values; it neither completes nor collects what is typed.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(new WheelOnlyWithFocus(box));
    for (std::string_view item : fieldCatalogue()[static_cast<std::size_t>(field)].items)
        box->addItem(toQString(item));
    showListText(box, toQString(m_form->text(field)));
    return box;
}

void TForm1::showListText(QComboBox* box, const QString& text)
{
    m_showingFormText = true;
    if (box->currentText() != text)
        box->setEditText(text);
    followText(box);
    m_showingFormText = false;
}

void TForm1::followText(QComboBox* box)
{
    // The list's current item follows the text shown, so that Down and Up
    // step from the shown value, not from an item chosen long ago. A text
    // that is no item leaves the current item alone: making none current
    // would clear the text.
    const QString text = box->currentText();
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 || index == box->currentIndex())
        return;
    QLineEdit* line = box->lineEdit();
    const int caret = line->cursorPosition();
    const bool showing = m_showingFormText;
    m_showingFormText = true;
    box->setCurrentIndex(index);
    m_showingFormText = showing;
    line->setCursorPosition(caret);
}

void TForm1::buildTabOrder(const ControlsByName& controls)
{
    // Tab moves container by container: through a container's controls in
    // the order of their tab indices, into a group box's controls when the
    // box's turn comes.
    std::map<std::string, std::vector<const ControlEntry*>> children;
    for (const ControlEntry& entry : controlTable())
        children[entry.parent].push_back(&entry);
    for (auto& [parent, list] : children)
        std::stable_sort(list.begin(), list.end(), [](const ControlEntry* a, const ControlEntry* b) {
            // Controls without a tab index come last; they never take the focus.
            const int ta = a->tab < 0 ? 1 << 20 : a->tab;
            const int tb = b->tab < 0 ? 1 << 20 : b->tab;
            return ta < tb;
        });

    std::vector<QWidget*> chain;
    std::function<void(const std::string&)> walk = [&](const std::string& parent) {
        for (const ControlEntry* entry : children[parent]) {
            if (entry->kind == ControlKind::GroupBox)
                walk(std::string(entry->name));
            else if (takesFocus(entry->kind))
                chain.push_back(controls.at(entry->name));
        }
    };
    walk(kWindowName);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::connectDropDown(QComboBox* box, int field)
{
    const auto report = [this, field](const QString& text) { run([&] { m_form->setByUser(field, toStd(text)); }); };
    // A typed change comes from the edit line; a text the list puts there
    // when an item is chosen is not typed and counts only as the choice.
    auto* line = new QLineEdit(box);
    line->setValidator(new OneLineOnly(line));
    connect(line, &QLineEdit::textEdited, this, [this, box, report](const QString& text) {
        if (m_showingFormText)
            return;
        report(text);
        followText(box);
    });
    // Leaving the box (or Enter) after typing an item's text makes the list
    // take that item as current and announce it as chosen; the user chose
    // nothing, the text was already reported as typed. The box handles
    // editingFinished between these two connections.
    auto finishing = std::make_shared<bool>(false);
    connect(line, &QLineEdit::editingFinished, this, [finishing] { *finishing = true; });
    box->setLineEdit(line);
    connect(line, &QLineEdit::editingFinished, this, [finishing] { *finishing = false; });
    connect(box, &QComboBox::textActivated, this, [this, box, finishing, report](const QString&) {
        if (!m_showingFormText && !*finishing)
            report(box->currentText());
    });
}

void TForm1::showField(int field, const std::string& text)
{
    QWidget* widget = fieldWidget(field);
    if (!widget)
        return;
    switch (fieldCatalogue()[static_cast<std::size_t>(field)].kind) {
    case FieldKind::Masked:
        static_cast<MaskEdit*>(widget)->assignText(text);
        break;
    case FieldKind::DropDown: {
        showListText(static_cast<QComboBox*>(widget), toQString(text));
        break;
    }
    case FieldKind::Result:
    case FieldKind::FocalRatio: {
        auto* label = static_cast<QLabel*>(widget);
        const QString shown = toQString(text);
        // A settings load clears every result again for each input it sets;
        // a text that stays the same keeps its size.
        if (label->text() == shown)
            break;
        label->setText(shown);
        fitToText(label);
        break;
    }
    }
}

void TForm1::run(const std::function<void()>& command)
{
    runHandler(*m_questions, command);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TForm1::showEvent(QShowEvent* event)
{
    // Before the window is mapped, so that it appears where it stays.
    if (!m_placed) {
        if (QScreen* shown = screen())
            fitInto(shown->availableGeometry());
    }
    QWidget::showEvent(event);
}

void TForm1::fitInto(const QRect& available)
{
    m_placed = true;
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = assumedFrame();
    Placement place = placeWindow({kFirstLeft, kFirstTop}, {kClientWidth, kClientHeight}, frame, available);
    if (place.shrunk) {
        // A scroll bar takes room across the other way: the window is made
        // that much wider where it scrolls up and down (higher where it
        // scrolls sideways), so that the other bar is not needed as well.
        const QSize designed(kClientWidth, kClientHeight);
        const QSize roomy = designed + QSize(place.clientSize.height() < kClientHeight ? scrollBarExtent() : 0,
                                             place.clientSize.width() < kClientWidth ? scrollBarExtent() : 0);
        place = placeWindow({kFirstLeft, kFirstTop}, roomy, frame, available);
        // Any smaller size will do, up to the designed one and its bars:
        // the client area scrolls to what the window leaves out.
        setMinimumSize(std::min(kClientWidth, 160), std::min(kClientHeight, 120));
        setMaximumSize(roomy);
        resize(place.clientSize);
    } else {
        setFixedSize(kClientWidth, kClientHeight);
    }
    move(place.framePos);
}

int TForm1::scrollBarExtent() const
{
    return m_scroller->verticalScrollBar()->sizeHint().width();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    m_scroller->resize(event->size());
    QWidget::resizeEvent(event);
}

void TForm1::runCommandOf(const QString& objectName)
{
    for (const Command& command : kCommands)
        for (const char* object : command.objects)
            if (object && objectName == QLatin1String(object)) {
                run([this, &command] { command.run(*m_form, m_session, *m_questions); });
                return;
            }
}

void TForm1::connectCommands()
{
    for (const Command& command : kCommands)
        for (const char* object : command.objects)
            if (auto* button = object ? m_client->findChild<QPushButton*>(QString::fromLatin1(object)) : nullptr)
                connect(button, &QPushButton::clicked, this,
                        [this, name = button->objectName()] { runCommandOf(name); });
    connect(findChild<QPushButton*>("Button4"), &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(findChild<QPushButton*>("Button5"), &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(findChild<QPushButton*>("Button6"), &QPushButton::clicked, this, &TForm1::Button6Click);
}

void TForm1::FormCreate()
{
    runCommandOf(objectName());
}

void TForm1::setDiagramWindow(TForm3* form3)
{
    m_form3 = form3;
}

void TForm1::Button4Click()
{
    close();
}

void TForm1::Button5Click()
{
    if (m_form3)
        m_form3->showInFront();  // also brings back a minimised window
}

void TForm1::Button6Click()
{
    run([this] {
        for (std::string_view name : starFieldOrder())
            m_form->set(name, "");
    });
}

}  // namespace yux3::ui
