#include "windowstyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace yux3::ui {
namespace {

class WindowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || !(box->subControls & SC_GroupBoxFrame)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // An etched frame below the title, where the picture's frame stood;
        // the title and the check box are the desktop style's own.
        QRect frame = box->rect;
        if (!box->text.isEmpty() || (box->subControls & SC_GroupBoxCheckBox)) {
            const QRect title = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
            frame.setTop(title.bottom() + 2);
        }
        qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
        QStyleOptionGroupBox rest(*box);
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
};

}  // namespace

void installWindowStyle()
{
    QStyle* desktop = QApplication::style();
    if (desktop && desktop->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new WindowStyle(desktop->name()));
}

}  // namespace yux3::ui
