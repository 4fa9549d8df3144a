// Caption fitting beyond what the window's own layout shows.
#include "ui/text_fit.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>

namespace {

// A label hidden on purpose (one a screen reader uses) gets no room: the
// group it is in does not grow for it.
TEST(FitCaptions, IgnoresWidgetsHiddenOnPurpose) {
    const auto fitted = [](bool withHiddenLabel) {
        QWidget window;
        window.resize(400, 100);
        auto* group = new QGroupBox(&window);
        group->setGeometry(10, 10, 120, 60);
        auto* caption = new QLabel(QStringLiteral("fits"), group);
        caption->setGeometry(8, 20, 60, 16);
        if (withHiddenLabel) {
            auto* hidden = new QLabel(QStringLiteral("a name for the screen reader, wider than the group"), group);
            hidden->hide();
        }
        ui::FitCaptions(&window);
        return std::pair(group->geometry(), caption->geometry());
    };
    ASSERT_EQ(fitted(false).first, QRect(10, 10, 120, 60));
    EXPECT_EQ(fitted(true), fitted(false));
}

}  // namespace
