#pragma once

#include <QWidget>

class QLabel;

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Outer size (frame included) and first position on the screen.
    static constexpr int kOuterWidth = 704;
    static constexpr int kOuterHeight = 593;
    static constexpr int kFirstLeft = 200;
    static constexpr int kFirstTop = 116;
    // Frame used for the client size until the window system reports the real
    // one: a resizable border of 8 pixels and a 31-pixel title bar.
    static constexpr int kAssumedFrameSide = 8;
    static constexpr int kAssumedFrameTitle = 31;

    static QSize assumedClientSize();
    void fitOuterSize();

    bool m_outerSizeFitted = false;
    // "Label17" and "Label18", sized to their texts from the first show on.
    QLabel* m_title = nullptr;
    QLabel* m_source = nullptr;
    // "Image2": the passband picture, from the first show on.
    QLabel* m_image = nullptr;
    bool m_contentsMade = false;
};

}  // namespace yux3::ui
