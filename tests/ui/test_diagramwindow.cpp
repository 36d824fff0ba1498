// The diagram window: its place, texts and picture, and how it shows, hides
// and comes back.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <memory>

#include "pictures.h"
#include "tform3.h"
#include "uitestsupport.h"

class TestDiagramWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<yux3::ui::TForm3> m_form;

    int visibleForms() const
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->objectName() == QLatin1String("Form3") && w->isVisible() ? 1 : 0;
        return n;
    }

private slots:
    void init() { m_form = std::make_unique<yux3::ui::TForm3>(); }
    void cleanup() { m_form.reset(); }

    void createdHiddenWithCaptionAndPlace()
    {
        QCOMPARE(m_form->objectName(), QStringLiteral("Form3"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral(" UBVRcIc Photometric system"));
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->pos(), QPoint(200, 116));
        QCOMPARE(m_form->size(), QSize(704 - 16, 593 - 39));
        QCOMPARE(m_form->font().pixelSize(), 11);
        QVERIFY(!m_form->testAttribute(Qt::WA_QuitOnClose));
        // The application icon: purple at the left, red at the right.
        const QImage icon = m_form->windowIcon().pixmap(64, 64).toImage();
        QCOMPARE(icon.pixel(6, 32), qRgb(154, 5, 145));
        QCOMPARE(icon.pixel(57, 32), qRgb(215, 19, 4));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Label17") << "Label17" << QPoint(155, 8) << "The UBVRcIc Photometric system: Bessell 1990" << 16
                                 << true;
        QTest::newRow("Label18") << "Label18" << QPoint(15, 536)
                                 << "Stardarization of the optical band profiles of the  UBVRI(JHKLMN) -Johnson- 1965 "
                                    "and RI -Cousine- 1976 systems."
                                 << 13 << false;
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, place);
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        auto* label = m_form->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), place);
        QCOMPARE(label->font().pixelSize(), pixels);
        QCOMPARE(label->font().bold(), bold);
        // Sized to its text by the time the window shows.
        m_form->showInFront();
        QCOMPARE(label->pos(), place);
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(text));
    }

    void imageShowsThePicture()
    {
        auto* image = m_form->findChild<QLabel*>(QStringLiteral("Image2"));
        QVERIFY(image);
        QCOMPARE(image->geometry(), QRect(13, 40, 668, 489));
        QVERIFY(image->hasScaledContents());
        m_form->showInFront();
        // drawn at the size it is shown, in the screen's pixels
        const qreal ratio = image->devicePixelRatioF();
        QCOMPARE(image->pixmap().size(), QSize(668, 489) * ratio);
        QCOMPARE(image->pixmap().devicePixelRatio(), ratio);
    }

    // The picture is drawn for the window's first showing, not while the
    // program starts; it is the passband picture from the first frame on,
    // and later showings keep it instead of drawing it again.
    void pictureIsMadeWhenFirstShown()
    {
        auto* image = m_form->findChild<QLabel*>(QStringLiteral("Image2"));
        QVERIFY(image);
        QCoreApplication::processEvents();
        QVERIFY(image->pixmap().isNull());

        m_form->showInFront();
        // Before any event is handled, so before the first paint.
        QVERIFY(!image->pixmap().isNull());
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QImage expected = yux3::ui::passbandPicture(QSize(668, 489) * image->devicePixelRatioF())
                                    .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected);

        const qint64 drawn = image->pixmap().cacheKey();
        QVERIFY(m_form->close());
        m_form->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(image->pixmap().cacheKey(), drawn);
    }

    // The picture is scaled to its place without smoothing: the screen shows
    // only the picture's own colours, and its thin curves keep them.
    void imageIsScaledWithoutSmoothing()
    {
        auto* image = m_form->findChild<QLabel*>(QStringLiteral("Image2"));
        QVERIFY(image);
        m_form->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QImage source = image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> own;
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                own.insert(source.pixel(x, y));
        const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), image->size());
        QSet<QRgb> onScreen;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                onScreen.insert(shown.pixel(x, y));
        QVERIFY2(
            own.contains(onScreen),
            qPrintable(QStringLiteral("%1 colours on screen, %2 in the picture").arg(onScreen.size()).arg(own.size())));
        QVERIFY(onScreen.size() > 2);
    }

    // On a screen too small for it the window opens as large as the screen
    // allows, and what it cannot show scrolls into view.
    void tooSmallAScreenScrolls()
    {
        m_form->fitInto(QRect(0, 0, 500, 400));
        m_form->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(m_form->pos(), QPoint(0, 0));
        QCOMPARE(m_form->size(), QSize(484, 361));  // less the frame assumed until the window system tells
        auto* scroller = m_form->findChild<QScrollArea*>();
        QVERIFY(scroller);
        for (const char* name : {"Label18", "Label17"}) {
            auto* label = m_form->findChild<QLabel*>(name);
            QVERIFY(label);
            const QRect place(label->mapTo(scroller->widget(), QPoint(0, 0)), QSize(1, label->height()));
            scroller->ensureVisible(place.center().x(), place.center().y(), 1, place.height() / 2 + 1);
            const QRect shown(label->mapTo(m_form.get(), QPoint(0, 0)), place.size());
            QVERIFY2(m_form->rect().contains(shown), name);
        }
        // the controls keep their places on the scrolled area
        QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("Image2"))->geometry(), QRect(13, 40, 668, 489));
    }

    void showInFrontTwiceGivesOneWindow()
    {
        m_form->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->showInFront();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QCOMPARE(visibleForms(), 1);
        QVERIFY(m_form->isActiveWindow());
        // Once the frame is known the outer size is corrected to 704 x 593.
        QTRY_COMPARE(m_form->frameGeometry(), QRect(200, 116, 704, 593));
    }

    void closeHidesAndKeepsPlaceAndSize()
    {
        m_form->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->move(321, 222);
        m_form->resize(500, 400);
        QTRY_COMPARE(m_form->size(), QSize(500, 400));
        const QRect before = m_form->geometry();
        QPointer<QWidget> alive(m_form.get());
        QVERIFY(m_form->close());
        QCoreApplication::processEvents();
        QVERIFY(alive);
        QVERIFY(!m_form->isVisible());
        QCOMPARE(visibleForms(), 0);
        m_form->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QTRY_COMPARE(m_form->geometry(), before);
        // No layout: the controls keep their places in the smaller window.
        QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("Image2"))->geometry(), QRect(13, 40, 668, 489));
    }
};

YUX3_UI_TEST_MAIN(TestDiagramWindow)

#include "test_diagramwindow.moc"
