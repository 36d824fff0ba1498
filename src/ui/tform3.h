#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

namespace yux3::ui {

// The passband diagram window. It is created hidden once and lives as long as
// the program; closing it only hides it, so it comes back where and as large
// as the user left it.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // Shows the window without making it modal and brings it to the front;
    // an already shown window only comes to the front.
    void showInFront();

    // Places the window within a screen's available area (see placeWindow);
    // done at the first showing unless done before.
    void fitInto(const QRect& available);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Outer size (frame included) and first position on the screen.
    static constexpr int kOuterWidth = 704;
    static constexpr int kOuterHeight = 593;
    static constexpr int kFirstLeft = 200;
    static constexpr int kFirstTop = 116;
    static QSize assumedClientSize();
    void fitOuterSize();

    bool m_outerSizeFitted = false;
    QScrollArea* m_scroller = nullptr;
    bool m_placed = false;
    // "Label17" and "Label18", sized to their texts from the first show on.
    QLabel* m_title = nullptr;
    QLabel* m_source = nullptr;
    // "Image2": the passband picture, from the first show on.
    QLabel* m_image = nullptr;
    bool m_contentsMade = false;
};

}  // namespace yux3::ui
