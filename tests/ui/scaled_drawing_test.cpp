// The window drawn at fractional scales (run under QT_SCALE_FACTOR): a
// frame the style draws half a screen pixel off loses its edges there.
#include "platform/controls.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::Part;

// Whether a line darker than the inside of `area` runs along most of the
// side that `at` picks, within two screen pixels of where that side falls.
class FrameLines {
public:
    FrameLines(const QImage& image, const QRect& area) : image_(image) {
        const qreal r = image.devicePixelRatio();
        left_ = qRound(area.left() * r);
        right_ = qRound((area.right() + 1) * r) - 1;
        top_ = qRound(area.top() * r);
        bottom_ = qRound((area.bottom() + 1) * r) - 1;
        inside_ = qGray(image.pixel((left_ + right_) / 2, (top_ + bottom_) / 2));
    }
    bool top() const { return NearLine(top_, [&](int y) { return Row(y); }); }
    bool bottom() const { return NearLine(bottom_, [&](int y) { return Row(y); }); }
    bool left() const { return NearLine(left_, [&](int x) { return Column(x); }); }
    bool right() const { return NearLine(right_, [&](int x) { return Column(x); }); }

private:
    bool Dark(int x, int y) const { return qGray(image_.pixel(x, y)) < inside_ - 20; }
    // Corners may be rounded: the ends of a side do not count.
    bool Row(int y) const {
        int dark = 0;
        for (int x = left_ + 6; x <= right_ - 6; ++x) dark += Dark(x, y);
        return dark >= (right_ - left_ - 12) * 9 / 10;
    }
    bool Column(int x) const {
        int dark = 0;
        for (int y = top_ + 6; y <= bottom_ - 6; ++y) dark += Dark(x, y);
        return dark >= (bottom_ - top_ - 12) * 9 / 10;
    }
    template <typename Line>
    static bool NearLine(int at, Line line) {
        for (int d = -2; d <= 2; ++d) {
            if (line(at + d)) return true;
        }
        return false;
    }

    const QImage& image_;
    int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, inside_ = 0;
};

TEST(ScaledDrawing, TheMemoKeepsItsFrameOnEverySide) {
    QTemporaryDir dir;
    MainWindow window(QDir(dir.path()).filePath(QStringLiteral("absent/Pelarune.dat")));
    Part<QTabWidget>(window, "settingsPages")->setCurrentIndex(2);
    window.show();
    // The offscreen screen is smaller than the window at these scales.
    window.resize(1000, 800);
    const QImage image = window.grab().toImage();
    // Only a fractional scale shows the fault; a run without one tests nothing.
    const qreal ratio = image.devicePixelRatio();
    ASSERT_GT(std::abs(ratio - std::round(ratio)), 0.1) << "run with QT_SCALE_FACTOR=1.25 or 1.5";
    const auto* memo = Part<platform::Memo>(window, "otherOptionsMemo");
    const FrameLines frame(image, QRect(memo->mapTo(&window, QPoint(0, 0)), memo->size()));
    EXPECT_TRUE(frame.top());
    EXPECT_TRUE(frame.bottom());
    EXPECT_TRUE(frame.left());
    EXPECT_TRUE(frame.right());
}

}  // namespace
