// The main window as built: its frame, where representative controls stand
// and how they look, the texts every field starts with, and the tab order.
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QClipboard>
#include <QRawFont>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "catalogue.h"
#include "controltable.h"
#include "fonts.h"
#include "maskedit.h"
#include "placement.h"
#include "tform1.h"
#include "tform3.h"
#include "uitestsupport.h"
#include "windowstyle.h"

using yux3::test::qs;
using yux3::ui::MaskEdit;
using yux3::ui::TForm1;

namespace {

// The faces the window asks for, in order of preference: MS Sans Serif and
// Palatino Linotype, then faces of their widths.
const QStringList& sansPreference()
{
    static const QStringList families = {
        "MS Sans Serif", "Microsoft Sans Serif", "Nimbus Sans", "Liberation Sans", "Arial", "Helvetica", "DejaVu Sans"};
    return families;
}

const QStringList& serifPreference()
{
    static const QStringList families = {"Palatino Linotype", "Palatino",         "P052",
                                         "URW Palladio L",    "TeX Gyre Pagella", "DejaVu Serif"};
    return families;
}

// The face a font shows. A family several foundries offer is named with the
// foundry that answers, "Family [foundry]", which can differ by weight.
QString shownFace(const QFont& font)
{
    return QFontInfo(font).family();
}

// A family name without the foundry it may carry: the window names the
// foundry of a family's OpenType files ("Nimbus Sans [UKWN]") where the
// family also comes as Type 1 files, which the whole list would not.
QString withoutFoundry(const QString& family)
{
    const qsizetype foundry = family.indexOf(QLatin1String(" ["));
    return foundry > 0 ? family.left(foundry) : family;
}

// The family a list of preferences resolves to on this machine. The window's
// fonts name it first: the names before it, not installed, would only be
// searched for in vain at every size and weight.
QString answeringFamily(const QStringList& preference, QFont::StyleHint hint)
{
    QFont font;
    font.setFamilies(preference);
    font.setStyleHint(hint);
    font.setPixelSize(11);
    return withoutFoundry(shownFace(font));
}

// The family a font asks for first.
QString askedFamily(const QFont& font)
{
    return withoutFoundry(font.families().value(0));
}

QString sansFace()
{
    static const QString family = answeringFamily(sansPreference(), QFont::SansSerif);
    return family;
}

QString serifFace()
{
    static const QString family = answeringFamily(serifPreference(), QFont::Serif);
    return family;
}

// A font as the whole list of preferences would ask for it, the same otherwise.
QFont askedByPreference(QFont font, const QString& family)
{
    font.setFamilies(family == serifFace() ? serifPreference() : sansPreference());
    return font;
}

const QColor kWindowText;  // invalid: the window's own text colour
const QColor kBlack(0, 0, 0);
const QColor kPurple(128, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);

// What a control shows: a caption, a title or a field's text.
QString shownText(QWidget* w)
{
    if (auto* edit = qobject_cast<MaskEdit*>(w))
        return QString::fromStdString(edit->text());
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    return QString();
}

// The controls of the window itself: named, and not part of a dialog or a
// list's popup.
QList<QWidget*> namedControls(TForm1& form)
{
    QList<QWidget*> controls;
    for (QWidget* w : form.findChildren<QWidget*>())
        if (w->window() == &form && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            controls << w;
    return controls;
}

// Relative luminance and contrast ratio as the accessibility guidelines
// define them.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop theme: light text on dark faces and fields.
QPalette darkDesktop()
{
    const QColor light(230, 230, 230);
    const QColor dark(45, 45, 45);
    QPalette palette(light, dark, QColor(80, 80, 80), QColor(20, 20, 20), QColor(35, 35, 35), light, Qt::white,
                     QColor(30, 30, 30), dark);
    return palette;
}

// Each text of a window with its colour and what it stands on.
struct ShownColours {
    QString name;
    QColor text;
    QColor behind;
};

QList<ShownColours> shownColours(QWidget& window)
{
    QList<ShownColours> all;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        const QPalette& p = w->palette();
        if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w))
            all.push_back({w->objectName(), p.color(QPalette::WindowText), p.color(QPalette::Window)});
        else if (qobject_cast<QPushButton*>(w))
            all.push_back({w->objectName(), p.color(QPalette::ButtonText), p.color(QPalette::Button)});
        else if (qobject_cast<MaskEdit*>(w) || qobject_cast<QComboBox*>(w))
            all.push_back({w->objectName(), p.color(QPalette::Text), p.color(QPalette::Base)});
    }
    return all;
}

// What each framed control's text needs and gets at a font dpi: the
// controlroom program's answer, asked once per dpi.
struct TextRoom {
    int room = 0;
    int need = 0;
};
const QHash<QString, TextRoom>& textRoomsAt(int dpi)
{
    static QHash<int, QHash<QString, TextRoom>> asked;
    if (!asked.contains(dpi)) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(YUX3_CONTROLROOM), QStringList{});
        QHash<QString, TextRoom> rooms;
        if (program.waitForFinished(120000) && program.exitCode() == 0) {
            for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() == 3)
                    rooms.insert(QString::fromLatin1(words[0]), {words[1].toInt(), words[2].toInt()});
            }
        }
        asked.insert(dpi, rooms);
    }
    return asked[dpi];
}

}  // namespace

class TestWindowLayout : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    // First, before anything else in this process reads an image: showing
    // the window reads none, so no image format plugin is looked for.
    void showingTheWindowLoadsNoImagePlugin()
    {
        yux3::ui::installWindowStyle();
        yux3::test::ScriptedQuestions questions;
        TForm1 form(nullptr, &questions);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.grab().isNull());
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            QSKIP("no /proc/self/maps here");
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("/imageformats/"), mapped.constData());
    }

    // The faces come from OpenType (or TrueType) files where the family is
    // installed as both those and Type 1 files.
    void facesAreOpenType_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("sans") << yux3::ui::sansFont(11);
        QTest::newRow("sans bold") << yux3::ui::sansFont(16, true);
        QTest::newRow("serif bold") << yux3::ui::serifFont(13, true);
    }
    void facesAreOpenType()
    {
        QFETCH(QFont, font);
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QVERIFY2(!raw.fontTable("head").isEmpty(), qPrintable(raw.familyName()));
    }

    // Under a dark desktop theme both windows keep their own light face, so
    // every text keeps the contrast it was chosen for. Pure red cannot reach
    // 4.5 on any light face (4.0 on white); it keeps what it has on the face
    // it was chosen for.
    void readableUnderADarkDesktop_data()
    {
        QTest::addColumn<bool>("diagram");
        QTest::newRow("main window") << false;
        QTest::newRow("diagram window") << true;
    }
    void readableUnderADarkDesktop()
    {
        QFETCH(bool, diagram);
        const QPalette desktop = QApplication::palette();
        QApplication::setPalette(darkDesktop());
        const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
        yux3::test::ScriptedQuestions questions;
        std::unique_ptr<QWidget> window;
        if (diagram)
            window = std::make_unique<yux3::ui::TForm3>();
        else
            window = std::make_unique<TForm1>(nullptr, &questions);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // the face itself stays light whatever the desktop says
        QCOMPARE(window->palette().color(QPalette::Window), QColor(240, 240, 240));
        const QList<ShownColours> all = shownColours(*window);
        QVERIFY(all.size() > 2);
        for (const ShownColours& shown : all) {
            const double ratio = contrast(shown.text, shown.behind);
            if (shown.text == kRed)
                QVERIFY2(ratio > 3.5, qPrintable(shown.name));
            else
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(shown.name).arg(ratio)));
        }
    }

    void window()
    {
        TForm1 form;
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("YUX3:  UBVRcIc Photometric CCD exposure calculation"));
        QCOMPARE(form.size(), QSize(833, 730));
        QCOMPARE(form.minimumSize(), QSize(833, 730));
        QCOMPARE(form.maximumSize(), QSize(833, 730));
        QCOMPARE(form.pos(), QPoint(297, 103));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form.findChildren<QMenuBar*>().isEmpty());
        QCOMPARE(askedFamily(form.font()), sansFace());
        QCOMPARE(withoutFoundry(shownFace(form.font())),
                 withoutFoundry(shownFace(askedByPreference(form.font(), sansFace()))));
        QCOMPARE(form.font().pixelSize(), 11);
        // The file-open dialog comes with the first file choice, not with the window.
        QCOMPARE(form.findChild<QWidget*>("OpenDialog1"), nullptr);
    }

    // Place, size, text and face of representative controls of every kind
    // and every group box. A width of 0 stands for a control that sizes
    // itself to its text from its left and top edges.
    void controls_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QColor>("colour");
        const QByteArray button = "QPushButton";
        const QByteArray box = "QGroupBox";
        const QByteArray label = "QLabel";
        const QByteArray list = "QComboBox";
        const QByteArray edit = "yux3::ui::MaskEdit";

        // the window's own controls
        QTest::newRow("Button5") << "Form1" << button << QRect(192, 344, 185, 49)
                                 << "Diagram of JCB  Photometric System" << 11 << false << sansFace() << kWindowText;
        QTest::newRow("GroupBox2") << "Form1" << box << QRect(8, 8, 177, 393) << "Telescope and mount" << 11 << false
                                   << sansFace() << kWindowText;
        QTest::newRow("Button3") << "Form1" << button << QRect(208, 656, 521, 49) << "Compute" << 16 << false
                                 << sansFace() << kWindowText;
        QTest::newRow("GroupBox3") << "Form1" << box << QRect(192, 408, 633, 313) << "Exposure outputs" << 11 << false
                                   << sansFace() << kWindowText;
        QTest::newRow("Button4") << "Form1" << button << QRect(744, 624, 73, 81) << "Exit" << 11 << false << sansFace()
                                 << kWindowText;
        QTest::newRow("StaticText29") << "Form1" << label << QRect(272, 16, 0, 0) << "UBVRcIc Photometric CCD" << 16
                                      << true << sansFace() << kWindowText;
        QTest::newRow("StaticText55") << "Form1" << label << QRect(480, 48, 0, 0) << "Ver. 2.50" << 11 << false
                                      << sansFace() << kWindowText;
        // group boxes inside group boxes
        QTest::newRow("GroupBox12") << "GroupBox2" << box << QRect(16, 160, 145, 217) << "Max exposure  time" << 11
                                    << false << sansFace() << kWindowText;
        QTest::newRow("GroupBox11") << "GroupBox6" << box << QRect(304, 16, 65, 217) << "Filter's tsm." << 11 << false
                                    << sansFace() << kWindowText;
        QTest::newRow("GroupBox9") << "GroupBox7" << box << QRect(80, 88, 81, 49) << "FWHM (pixel)" << 11 << false
                                   << sansFace() << kWindowText;
        // Telescope
        QTest::newRow("labelAperture") << "GroupBox13" << label << QRect(16, 28, 0, 0) << "Aperture" << 11 << false
                                       << sansFace() << kWindowText;
        QTest::newRow("ComboBox1") << "GroupBox13" << list << QRect(64, 24, 41, 21) << "20" << 11 << false << sansFace()
                                   << kWindowText;
        QTest::newRow("focalecm") << "GroupBox13" << edit << QRect(64, 56, 41, 21) << "200" << 11 << false << sansFace()
                                  << kWindowText;
        QTest::newRow("focalratio") << "GroupBox13" << label << QRect(80, 88, 0, 0) << "-" << 11 << false << sansFace()
                                    << kWindowText;
        // Max exposure time
        QTest::newRow("letterMaxR") << "GroupBox12" << label << QRect(24, 136, 0, 0) << "Rc" << 16 << true
                                    << serifFace() << kRed;
        QTest::newRow("maskediti") << "GroupBox12" << edit << QRect(56, 184, 33, 21) << "    " << 11 << false
                                   << sansFace() << kWindowText;
        // Exposure data inputs
        QTest::newRow("labelFainter") << "GroupBox1" << label << QRect(104, 40, 0, 0) << "Fainter" << 11 << true
                                      << sansFace() << kWindowText;
        QTest::newRow("letterStarV") << "GroupBox1" << label << QRect(16, 112, 0, 0) << "V" << 16 << true << serifFace()
                                     << kGreen;
        QTest::newRow("bright_v") << "GroupBox1" << edit << QRect(48, 112, 33, 21) << "  . " << 11 << false
                                  << sansFace() << kWindowText;
        QTest::newRow("magi") << "GroupBox1" << edit << QRect(104, 160, 33, 21) << "  . " << 11 << false << sansFace()
                              << kWindowText;
        QTest::newRow("Button6") << "GroupBox1" << button << QRect(48, 192, 89, 17) << "Clear" << 11 << false
                                 << sansFace() << kWindowText;
        QTest::newRow("StaticText54") << "GroupBox1" << label << QRect(40, 224, 0, 0) << "Star field data handling"
                                      << 11 << false << sansFace() << kWindowText;
        QTest::newRow("BitBtn2") << "GroupBox1" << button << QRect(16, 240, 33, 25) << "" << 11 << false << sansFace()
                                 << kWindowText;
        QTest::newRow("Button8") << "GroupBox1" << button << QRect(56, 240, 97, 25) << "Save values" << 11 << false
                                 << sansFace() << kWindowText;
        QTest::newRow("Button9") << "GroupBox1" << button << QRect(56, 272, 97, 25) << "Load values" << 11 << false
                                 << sansFace() << kWindowText;
        // CCD And Filters Features
        QTest::newRow("labelDarkCurrent") << "GroupBox6" << label << QRect(32, 88, 0, 0) << "Dark current" << 11
                                          << false << sansFace() << kWindowText;
        QTest::newRow("saturation") << "GroupBox6" << edit << QRect(96, 128, 41, 21) << "65000" << 11 << false
                                    << sansFace() << kWindowText;
        QTest::newRow("ComboBox3") << "GroupBox6" << list << QRect(96, 200, 49, 21) << "1" << 11 << false << sansFace()
                                   << kWindowText;
        QTest::newRow("letterCcdB") << "GroupBox6" << label << QRect(208, 80, 0, 0) << "B" << 13 << true << serifFace()
                                    << kBlue;
        QTest::newRow("q_u") << "GroupBox10" << edit << QRect(16, 24, 33, 21) << "37.00" << 11 << false << sansFace()
                             << kWindowText;
        QTest::newRow("percentQU") << "GroupBox10" << label << QRect(49, 28, 0, 0) << "%" << 11 << false << sansFace()
                                   << kWindowText;
        QTest::newRow("i_trasmit") << "GroupBox11" << edit << QRect(16, 184, 33, 21) << "80.00" << 11 << false
                                   << sansFace() << kWindowText;
        // Sky parameters
        QTest::newRow("ComboBox2") << "GroupBox4" << list << QRect(16, 16, 49, 21) << "1" << 11 << false << sansFace()
                                   << kWindowText;
        QTest::newRow("fwhm") << "GroupBox9" << edit << QRect(24, 16, 33, 21) << "  .  " << 11 << false << sansFace()
                              << kWindowText;
        QTest::newRow("letterKI") << "GroupBox5" << label << QRect(8, 176, 0, 0) << "K" << 16 << true << serifFace()
                                  << kBlack;
        QTest::newRow("letterExtI") << "GroupBox5" << label << QRect(24, 186, 0, 0) << "Ic" << 11 << true << serifFace()
                                    << kMaroon;
        QTest::newRow("kr") << "GroupBox5" << edit << QRect(40, 144, 33, 21) << "0.084" << 11 << false << sansFace()
                            << kWindowText;
        QTest::newRow("letterSkyU") << "GroupBox8" << label << QRect(8, 24, 0, 0) << "U" << 13 << true << serifFace()
                                    << kPurple;
        QTest::newRow("b_skymag") << "GroupBox8" << edit << QRect(32, 64, 33, 21) << "  .  " << 11 << false
                                  << sansFace() << kWindowText;
        // Exposure outputs
        QTest::newRow("headSnBright") << "GroupBox3" << label << QRect(328, 24, 0, 0) << " Estimated S/N:" << 11 << true
                                      << sansFace() << kWindowText;
        QTest::newRow("headBrighterStar") << "GroupBox3" << label << QRect(336, 40, 0, 0) << "brighter  star" << 11
                                          << true << sansFace() << kWindowText;
        QTest::newRow("totexp_b") << "GroupBox3" << label << QRect(16, 88, 0, 0) << "----" << 16 << false << sansFace()
                                  << kBlue;
        QTest::newRow("totexp_i") << "GroupBox3" << label << QRect(15, 159, 0, 0) << "----" << 16 << false << sansFace()
                                  << kMaroon;
        QTest::newRow("sn_r_ratio") << "GroupBox3" << label << QRect(464, 136, 0, 0) << "----" << 16 << false
                                    << sansFace() << kRed;
        QTest::newRow("u_saturation") << "GroupBox3" << label << QRect(560, 64, 0, 0) << "----" << 16 << false
                                      << sansFace() << kPurple;
        QTest::newRow("totexp_minglob") << "GroupBox3" << label << QRect(88, 184, 0, 0) << "----" << 16 << true
                                        << sansFace() << kWindowText;
        QTest::newRow("BitBtn1") << "GroupBox3" << button << QRect(16, 216, 33, 25) << "" << 11 << false << sansFace()
                                 << kWindowText;
        QTest::newRow("Button1") << "GroupBox3" << button << QRect(56, 216, 481, 25) << "Write to file" << 11 << false
                                 << sansFace() << kWindowText;
    }

    void controls()
    {
        QFETCH(QString, parent);
        QFETCH(QByteArray, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(QString, face);
        QFETCH(QColor, colour);
        TForm1 form;
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w);
        // the window's own controls stand on its client area
        if (parent == QLatin1String("Form1"))
            QCOMPARE(w->parentWidget(), form.clientArea());
        else
            QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(QByteArray(w->metaObject()->className()), kind);
        QCOMPARE(w->pos(), geometry.topLeft());
        if (geometry.width() > 0)
            QCOMPARE(w->size(), geometry.size());
        else
            QCOMPARE(w->size(), w->sizeHint());
        QCOMPARE(shownText(w), text);
        QCOMPARE(w->font().pixelSize(), pixels);
        QCOMPARE(w->font().bold(), bold);
        QCOMPARE(askedFamily(w->font()), face);
        QCOMPARE(withoutFoundry(shownFace(w->font())), withoutFoundry(shownFace(askedByPreference(w->font(), face))));
        QCOMPARE(w->palette().color(QPalette::WindowText),
                 colour.isValid() ? colour : form.palette().color(QPalette::WindowText));
    }

    // Every control has a name of its own, can be seen and used, and no
    // button answers Enter.
    void everyControlIsUniqueVisibleAndEnabled()
    {
        TForm1 form;
        QSet<QString> names;
        for (QWidget* w : namedControls(form)) {
            QVERIFY2(!names.contains(w->objectName()), qPrintable(w->objectName()));
            names.insert(w->objectName());
            QVERIFY2(w->isVisibleTo(&form), qPrintable(w->objectName()));
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                QVERIFY(!button->isDefault());
                QVERIFY(!button->autoDefault());
            }
        }
        QVERIFY(names.contains("Button1") && names.contains("totexp_secglob"));
    }

    void pictureButtonsShowTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("outputs") << "BitBtn1";
        QTest::newRow("inputs") << "BitBtn2";
    }

    void pictureButtonsShowTheFolder()
    {
        QFETCH(QString, name);
        TForm1 form;
        auto* button = form.findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->iconSize(), QSize(16, 12));
        const QImage folder = button->icon().pixmap(QSize(16, 12)).toImage();
        QCOMPARE(folder.pixel(3, 2), qRgb(255, 255, 0));  // yellow
        QCOMPARE(folder.pixel(1, 2), qRgb(0, 0, 0));      // its outline
        QCOMPARE(qAlpha(folder.pixel(0, 0)), 0);          // the button shows through
    }

    void fieldsShowInitialTexts()
    {
        TForm1 form;
        for (const auto& info : yux3::fieldCatalogue()) {
            QWidget* w = form.findChild<QWidget*>(qs(info.name));
            QVERIFY2(w, info.name.data());
            switch (info.kind) {
            case yux3::FieldKind::Masked:
                QVERIFY(qobject_cast<MaskEdit*>(w));
                break;
            case yux3::FieldKind::DropDown:
                QVERIFY(qobject_cast<QComboBox*>(w));
                break;
            case yux3::FieldKind::Result:
            case yux3::FieldKind::FocalRatio:
                QVERIFY(qobject_cast<QLabel*>(w));
                break;
            }
            QCOMPARE(shownText(w), qs(info.initialText));
        }
        QCOMPARE(form.findChild<MaskEdit*>("magb")->displayText(), QStringLiteral("__._"));
        QCOMPARE(form.findChild<MaskEdit*>("MaskEditu")->displayText(), QStringLiteral("____"));
        QCOMPARE(form.findChild<MaskEdit*>("pixsize_x")->displayText(), QStringLiteral("20.__"));
    }

    void dropDownItems_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::newRow("ComboBox1") << QStringList{"20", "25", "30", "35", "40", "50"};
        QTest::newRow("ComboBox2") << QStringList{"0", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"};
        QTest::newRow("ComboBox3") << QStringList{"1", "2", "3", "4"};
    }

    void dropDownItems()
    {
        QFETCH(QStringList, items);
        TForm1 form;
        auto* box = form.findChild<QComboBox*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(box);
        QVERIFY(box->isEditable());
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        QCOMPARE(shown, items);
    }

    // Each text the Form stores reaches the widget of that field's name, and
    // only once the Form stores it.
    void everyFieldShowsItsFormText()
    {
        TForm1 form;
        for (const auto& info : yux3::fieldCatalogue()) {
            const QString name = qs(info.name);
            QWidget* w = form.findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            form.form().set(info.name, "7");
            const QString stored = QString::fromStdString(form.form().text(info.name));
            QVERIFY2(stored != qs(info.initialText), qPrintable(name));
            QCOMPARE(shownText(w), stored);
        }
    }

    // A caption that sizes itself is exactly as large as its text asks, in
    // the window as built and after a result changes to a longer, a shorter
    // or the same text; a selectable one as large as a plain label.
    void captionsFitTheirTexts_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("as built") << QString() << QString();
        QTest::newRow("longer") << "7"
                                << "123456.7";
        QTest::newRow("shorter") << "123456.7"
                                 << "7";
        QTest::newRow("same") << "1396"
                              << "1396";
    }

    void captionsFitTheirTexts()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        TForm1 form;
        for (const QString& text : {first, then}) {
            if (text.isNull())
                continue;
            for (const auto& info : yux3::fieldCatalogue())
                if (info.kind == yux3::FieldKind::Result || info.kind == yux3::FieldKind::FocalRatio)
                    form.form().set(info.name, text.toStdString());
        }
        int captions = 0;
        for (QLabel* label : form.findChildren<QLabel*>()) {
            if (label->window() != &form)
                continue;
            ++captions;
            QCOMPARE(label->size(), label->sizeHint());
            // a value the user can select keeps the size of a label that
            // cannot be, so the grid of results stands where it did
            QLabel plain(label->text());
            plain.setFont(label->font());
            plain.setTextFormat(Qt::PlainText);
            QCOMPARE(label->size(), plain.sizeHint());
            if (yux3::fieldIndex(label->objectName().toStdString()) >= 0 && !then.isNull())
                QCOMPARE(label->text(), then);
        }
        QVERIFY(captions > 0);
    }

    void tabOrder()
    {
        TForm1 form;
        const QStringList expected = {
            "Button5",   "ComboBox1", "focalecm",   "MaskEditu", "MaskEditb", "maskeditv", "maskeditr", "maskediti",
            "bright_u",  "magu",      "bright_b",   "magb",      "bright_v",  "magv",      "bright_r",  "magr",
            "bright_i",  "magi",      "Button6",    "BitBtn2",   "Button8",   "Button9",   "gain",      "ron",
            "fdark",     "bias_adu",  "saturation", "pixsize_x", "pixsize_y", "ComboBox3", "q_u",       "q_b",
            "q_v",       "q_r",       "q_i",        "u_trasmit", "b_trasmit", "v_trasmit", "r_trasmit", "i_trasmit",
            "ComboBox2", "fwhm",      "ku",         "kb",        "kv",        "kr",        "ki",        "u_skymag",
            "b_skymag",  "v_skymag",  "r_skymag",   "i_skymag",  "Button2",   "Button3",   "BitBtn1",   "Button1",
            "Button4"};
        QStringList chain;
        QWidget* w = form.findChild<QWidget*>("Button5");
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QLineEdit*>(w) && w != &form)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w->objectName() != QStringLiteral("Button5"));
        QCOMPARE(chain, expected);
    }

    // Every caption of a static text fits where it stands in the face the
    // window actually got: its text ends before the next control to its
    // right on the same line begins (one blank column at least), and inside
    // its container.
    void labelsStayClearOfTheirNeighbours()
    {
        TForm1 form;
        QStringList clashes;
        for (QWidget* w : namedControls(form)) {
            auto* label = qobject_cast<QLabel*>(w);
            if (!label || label->text().isEmpty())
                continue;
            const QFontMetrics fm(label->font());
            const int textLeft = label->x() + label->contentsRect().left();
            // the first pixel column past the text, its ink included
            const int textRight =
                textLeft + std::max(fm.horizontalAdvance(label->text()), fm.boundingRect(label->text()).right() + 1);
            const int top = label->y();
            const int bottom = label->y() + fm.height();
            QWidget* container = label->parentWidget();
            if (textRight > container->width())
                clashes << QStringLiteral("%1 ends at %2 past its container's width %3")
                               .arg(label->objectName())
                               .arg(textRight)
                               .arg(container->width());
            for (QWidget* other : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == label || !other->isVisibleTo(&form) || other->x() <= label->x())
                    continue;
                const bool sameLine = other->y() < bottom && top < other->y() + other->height();
                if (sameLine && textRight >= other->x())
                    clashes << QStringLiteral("%1 ends at %2, %3 starts at %4")
                                   .arg(label->objectName())
                                   .arg(textRight)
                                   .arg(other->objectName())
                                   .arg(other->x());
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }

    // The window opens within the screen's available area: where it was
    // designed to when there is room, moved in where it would stick out,
    // and as large as the area allows on a screen too small for it.
    void placement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("shrunk");
        // the frame assumed: 8 pixels around, a 31-pixel title bar
        QTest::newRow("room enough") << QRect(0, 0, 1920, 1080) << QPoint(297, 103) << QSize(833, 730) << false;
        QTest::newRow("narrow screen") << QRect(0, 0, 1024, 900) << QPoint(175, 103) << QSize(833, 730) << false;
        QTest::newRow("panel at the top") << QRect(0, 120, 1920, 960) << QPoint(297, 120) << QSize(833, 730) << false;
        QTest::newRow("screen left of the primary")
            << QRect(-1280, 0, 1280, 1024) << QPoint(-849, 103) << QSize(833, 730) << false;
        QTest::newRow("exactly room enough") << QRect(0, 0, 849, 769) << QPoint(0, 0) << QSize(833, 730) << false;
        QTest::newRow("scale 2 on 1366 x 768") << QRect(0, 0, 683, 360) << QPoint(0, 0) << QSize(667, 321) << true;
        QTest::newRow("scale 1.5 on 1280 x 800, too low only")
            << QRect(0, 0, 853, 509) << QPoint(4, 0) << QSize(833, 470) << true;
    }
    void placement()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, pos);
        QFETCH(QSize, client);
        QFETCH(bool, shrunk);
        const yux3::ui::Placement place =
            yux3::ui::placeWindow({297, 103}, {833, 730}, yux3::ui::assumedFrame(), available);
        QCOMPARE(place.framePos, pos);
        QCOMPARE(place.clientSize, client);
        QCOMPARE(place.shrunk, shrunk);
    }

    // On a screen too small for it the window can be resized and its client
    // area scrolls, so that "Compute" and "Exit" stay within reach.
    void tooSmallAScreenScrolls()
    {
        yux3::test::ScriptedQuestions questions;
        TForm1 form(nullptr, &questions);
        form.fitInto(QRect(0, 0, 683, 360));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(667, 321));
        QVERIFY(form.minimumSize().width() < 667 && form.minimumSize().height() < 321);
        auto* scroller = form.findChild<QScrollArea*>();
        QVERIFY(scroller);
        // at most the designed size, with room for the scroll bars
        const int bar = scroller->verticalScrollBar()->sizeHint().width();
        QCOMPARE(form.maximumSize(), QSize(833 + bar, 730 + bar));
        for (const char* name : {"Button3", "Button4", "ComboBox1", "i_skymag"}) {
            QWidget* control = form.findChild<QWidget*>(name);
            const QRect place(control->mapTo(form.clientArea(), QPoint(0, 0)), control->size());
            scroller->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1,
                                    place.height() / 2 + 1);
            const QRect shown(control->mapTo(&form, QPoint(0, 0)), control->size());
            QVERIFY2(form.rect().contains(shown),
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(shown.x()).arg(shown.y())));
        }
        // grown to its designed size, nothing scrolls any more
        form.resize(833, 730);
        QTRY_COMPARE(scroller->viewport()->size(), QSize(833, 730));
        QCOMPARE(form.clientArea()->mapTo(&form, QPoint(0, 0)), QPoint(0, 0));
    }

    // Under the desktop's "large text" (a font dpi above 96) every control
    // still shows its whole text: the fonts are in pixels, and so are the
    // frames, margins and arrows drawn around them.
    void everyControlShowsItsWholeText_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("control");
        for (int dpi : {96, 120, 144, 192})
            for (const yux3::ui::ControlEntry& entry : yux3::ui::controlTable()) {
                using yux3::ui::ControlKind;
                if (entry.kind == ControlKind::StaticText || entry.kind == ControlKind::Result ||
                    entry.kind == ControlKind::FocalRatio)
                    continue;
                const QString name = QString::fromLatin1(entry.name.data(), entry.name.size());
                QTest::addRow("%s at %d dpi", qPrintable(name), dpi) << dpi << name;
            }
    }
    void everyControlShowsItsWholeText()
    {
        QFETCH(int, dpi);
        QFETCH(QString, control);
        const QHash<QString, TextRoom>& rooms = textRoomsAt(dpi);
        QVERIFY2(rooms.contains(control), "the control was not measured");
        const TextRoom room = rooms.value(control);
        QVERIFY(room.need > 0);
        QVERIFY2(room.room >= room.need, qPrintable(QStringLiteral("needs %1, gets %2").arg(room.need).arg(room.room)));
    }

    // Every button says what it does and every result what it is, in its
    // unit; a button that shows only a picture has a name for screen readers.
    void tooltips_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::newRow("Button3") << "Plans the exposures in B, V, Rc and Ic from the values entered";
        QTest::newRow("BitBtn1") << "Chooses the working folder, where star fields and results are written";
        QTest::newRow("BitBtn2") << "Chooses the working folder, where star fields and results are written";
        QTest::newRow("totexp_b") << "Total exposure time in B, seconds";
        QTest::newRow("totexp_m_r") << "Total exposure time in Rc, minutes";
        QTest::newRow("expnum_i") << "Number of exposures in Ic, rounded";
        QTest::newRow("sn_v_ratio") << "Estimated signal-to-noise ratio of the fainter star in V";
        QTest::newRow("u_saturation")
            << "Exposure time that saturates the brighter star in U, seconds (U is never computed)";
        QTest::newRow("totexp_minglob") << "Total exposure time of all bands, minutes";
    }
    void tooltips()
    {
        QFETCH(QString, tip);
        TForm1 form;
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w);
        QCOMPARE(w->toolTip(), tip);
        int buttons = 0;
        for (QWidget* other : namedControls(form)) {
            auto* button = qobject_cast<QPushButton*>(other);
            const bool result =
                yux3::fieldIndex(other->objectName().toStdString()) >= 0 && qobject_cast<QLabel*>(other);
            if (button || result)
                QVERIFY2(!other->toolTip().isEmpty(), qPrintable(other->objectName()));
            if (button && button->text().isEmpty()) {
                ++buttons;
                QCOMPARE(button->accessibleName(), QStringLiteral("Choose the working folder"));
            }
        }
        QCOMPARE(buttons, 2);
    }

    // The keyboard starts in the first input field, the aperture.
    void firstInputFieldHasTheKeyboard()
    {
        yux3::test::ScriptedQuestions questions;
        TForm1 form(nullptr, &questions);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* aperture = form.findChild<QComboBox*>("ComboBox1");
        QTRY_VERIFY(aperture->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "5");
        QCOMPARE(form.form().text("ComboBox1"), std::string("205"));
    }

    // A screen too small one way only scrolls that way: the window leaves
    // room for the scroll bar, so that no bar is needed the other way.
    void scrollsOnlyTheWayItMust_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<bool>("upAndDown");
        QTest::addColumn<bool>("sideways");
        QTest::newRow("too low only") << QRect(0, 0, 1920, 509) << true << false;
        QTest::newRow("scale 1.25 on 1366 x 768") << QRect(0, 0, 1093, 590) << true << false;
        QTest::newRow("too narrow only") << QRect(0, 0, 700, 1080) << false << true;
        QTest::newRow("too small both ways") << QRect(0, 0, 683, 360) << true << true;
    }
    void scrollsOnlyTheWayItMust()
    {
        QFETCH(QRect, available);
        QFETCH(bool, upAndDown);
        QFETCH(bool, sideways);
        yux3::test::ScriptedQuestions questions;
        TForm1 form(nullptr, &questions);
        form.fitInto(available);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* scroller = form.findChild<QScrollArea*>();
        QVERIFY(scroller);
        QTRY_COMPARE(scroller->verticalScrollBar()->isVisible(), upAndDown);
        QCOMPARE(scroller->horizontalScrollBar()->isVisible(), sideways);
        // where it scrolls one way, the whole width (or height) shows
        if (!sideways)
            QCOMPARE(scroller->viewport()->width(), 833);
        if (!upAndDown)
            QCOMPARE(scroller->viewport()->height(), 730);
    }

    void computeAndExitAreDrawnOverTheOutputsBox()
    {
        TForm1 form;
        // "Compute" and "Exit" belong to the window but lie over the outputs box.
        auto* out = form.findChild<QWidget*>("GroupBox3");
        for (const char* name : {"Button3", "Button4"}) {
            QWidget* button = form.findChild<QWidget*>(name);
            QCOMPARE(button->parentWidget(), form.clientArea());
            QVERIFY(out->geometry().contains(button->geometry().center()));
            QCOMPARE(form.clientArea()->childAt(button->geometry().center()), button);
        }
    }
};

YUX3_UI_TEST_MAIN(TestWindowLayout)

#include "test_windowlayout.moc"
