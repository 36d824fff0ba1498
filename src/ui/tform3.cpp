#include "tform3.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScreen>
#include <QTimer>

#include "fonts.h"
#include "pictures.h"
#include "placement.h"
#include "windowpalette.h"

namespace yux3::ui {
namespace {

// The picture is drawn at the size it is shown, in the screen's own pixels:
// each of them is one pixel of the drawing, so its one-pixel curves and
// small figures stay whole. Moved to a screen of another pixel ratio, it is
// drawn again for that one.
class PassbandView : public QLabel {
public:
    using QLabel::QLabel;

    void draw()
    {
        const qreal ratio = devicePixelRatioF();
        QPixmap picture = QPixmap::fromImage(passbandPicture(size() * ratio));
        picture.setDevicePixelRatio(ratio);
        setPixmap(picture);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!pixmap().isNull() && pixmap().devicePixelRatio() != devicePixelRatioF())
            draw();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawPixmap(contentsRect(), pixmap());
    }
};

}  // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral(" UBVRcIc Photometric system"));
    setWindowIcon(applicationIcon());
    setFont(sansFont(11));
    setPalette(windowPalette());
    // Only the main window's closing ends the program, even while this one
    // is still open.
    setAttribute(Qt::WA_QuitOnClose, false);

    // What only the shown window needs, its picture and the captions' sizes
    // (which load their faces), is made when it is first shown: most
    // sessions never open the window, and a start should not wait for it.
    // The controls stand on a content area as large as the designed client
    // area; a window made smaller than that scrolls it.
    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setBackgroundRole(QPalette::Window);
    m_scroller->viewport()->setBackgroundRole(QPalette::Window);
    auto* content = new QWidget;
    content->resize(assumedClientSize());
    m_scroller->setWidget(content);

    m_title = new QLabel(QStringLiteral("The UBVRcIc Photometric system: Bessell 1990"), content);
    m_title->setObjectName(QStringLiteral("Label17"));
    m_title->setFont(sansFont(16, true));
    m_title->move(155, 8);

    m_image = new PassbandView(content);
    m_image->setObjectName(QStringLiteral("Image2"));
    m_image->setScaledContents(true);
    m_image->setGeometry(13, 40, 668, 489);

    m_source = new QLabel(QStringLiteral("Stardarization of the optical band profiles of the  UBVRI(JHKLMN) "
                                         "-Johnson- 1965 and RI -Cousine- 1976 systems."),
                          content);
    m_source->setObjectName(QStringLiteral("Label18"));
    m_source->setFont(sansFont(13));
    m_source->move(15, 536);

    // No layout: the controls keep their places when the window is resized.
    move(kFirstLeft, kFirstTop);
    resize(assumedClientSize());
}

void TForm3::resizeEvent(QResizeEvent* event)
{
    m_scroller->resize(event->size());
    QWidget::resizeEvent(event);
}

QSize TForm3::assumedClientSize()
{
    const QMargins frame = assumedFrame();
    return {kOuterWidth - frame.left() - frame.right(), kOuterHeight - frame.top() - frame.bottom()};
}

void TForm3::fitInto(const QRect& available)
{
    m_placed = true;
    const Placement place = placeWindow({kFirstLeft, kFirstTop}, assumedClientSize(), assumedFrame(), available);
    if (place.shrunk)
        resize(place.clientSize);  // no longer the assumed size: kept as it is
    move(place.framePos);
}

void TForm3::showInFront()
{
    show();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TForm3::showEvent(QShowEvent* event)
{
    // Before the window's first paint, so that it never shows without them.
    if (!m_contentsMade) {
        m_contentsMade = true;
        if (!m_placed)
            if (QScreen* shown = screen())
                fitInto(shown->availableGeometry());
        m_title->adjustSize();
        m_source->adjustSize();
        static_cast<PassbandView*>(m_image)->draw();
    }
    QWidget::showEvent(event);
    if (!m_outerSizeFitted) {
        // Window managers report the frame a little after mapping.
        QTimer::singleShot(0, this, &TForm3::fitOuterSize);
        QTimer::singleShot(250, this, &TForm3::fitOuterSize);
    }
}

// The window system reports the frame only once the window is mapped. The
// first time it does, the client area is corrected so that the outer size is
// the intended one; a size the user has chosen is never touched.
void TForm3::fitOuterSize()
{
    if (m_outerSizeFitted || !isVisible())
        return;
    if (size() != assumedClientSize()) {
        m_outerSizeFitted = true;
        return;
    }
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (outer == inner)
        return;  // no frame reported (yet): keep the assumed one
    m_outerSizeFitted = true;
    const int frameW = outer.width() - inner.width();
    const int frameH = outer.height() - inner.height();
    resize(kOuterWidth - frameW, kOuterHeight - frameH);
}

}  // namespace yux3::ui
