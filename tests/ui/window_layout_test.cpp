// The main window's layout at the scale and on the screen this run was
// started with (QT_SCALE_FACTOR and the offscreen screen, one ctest run for
// each; see CMakeLists.txt). Each page is also saved as a PNG for a look.
#include "ui/main_window.h"
#include "ui/window_font.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

std::ostream& operator<<(std::ostream& out, const QRect& r) {
    return out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

using testing_support::Part;

// The run's screen (named by its size) and scale, for the screenshots' names.
QString RunName() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QStringLiteral("%1@%2").arg(screen->name()).arg(screen->devicePixelRatio());
}

class WindowLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QApplication::setFont(ui::WindowFont(QApplication::font())); }

    void SetUp() override {
        window = std::make_unique<MainWindow>(QDir(dir.path()).filePath(QStringLiteral("absent/Pelarune.dat")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pages = Part<QTabWidget>(*window, "settingsPages");
    }

    void showPage(int page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QTabWidget* pages = nullptr;
};

// The controls of a page as the user sees them: named, shown, not a group
// box (those are checked apart) nor a part of another control.
QList<QWidget*> Controls(QWidget* page, Qt::FindChildOptions depth) {
    QList<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>(QString(), depth)) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || !w->isVisible()) continue;
        if (qobject_cast<QGroupBox*>(w)) continue;
        controls << w;
    }
    return controls;
}

QRect On(QWidget* page, const QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

QGroupBox* GroupOf(const QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* group = qobject_cast<QGroupBox*>(p)) return group;
    }
    return nullptr;
}

bool IsCaption(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w);
}

void ExpectTidy(QWidget* page, Qt::FindChildOptions depth = Qt::FindChildrenRecursively) {
    const QList<QWidget*> controls = Controls(page, depth);
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Inside its group's frame, clear of the frame line and the title.
        if (const QGroupBox* group = GroupOf(w)) {
            const QRect inside(group->mapTo(page, group->contentsRect().topLeft()), group->contentsRect().size());
            EXPECT_TRUE(inside.contains(On(page, w))) << On(page, w) << " outside " << inside;
        } else {
            EXPECT_TRUE(page->rect().contains(On(page, w))) << On(page, w);
        }
        // A caption shows whole; a control gets at least the room it needs.
        if (IsCaption(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width());
        }
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
    }
    for (qsizetype a = 0; a < controls.size(); ++a) {
        for (qsizetype b = a + 1; b < controls.size(); ++b) {
            EXPECT_FALSE(On(page, controls[a]).intersects(On(page, controls[b])))
                << controls[a]->objectName().toStdString() << " " << On(page, controls[a]) << " and "
                << controls[b]->objectName().toStdString() << " " << On(page, controls[b]);
        }
    }
    QList<QGroupBox*> groups = page->findChildren<QGroupBox*>(QString(), depth);
    groups.removeIf([](const QGroupBox* g) { return !g->isVisible(); });
    for (qsizetype a = 0; a < groups.size(); ++a) {
        EXPECT_TRUE(page->rect().contains(On(page, groups[a]))) << groups[a]->objectName().toStdString();
        EXPECT_LE(groups[a]->fontMetrics().horizontalAdvance(groups[a]->title()), groups[a]->width())
            << groups[a]->objectName().toStdString();
        for (qsizetype b = a + 1; b < groups.size(); ++b) {
            EXPECT_FALSE(On(page, groups[a]).intersects(On(page, groups[b])))
                << groups[a]->objectName().toStdString() << " and " << groups[b]->objectName().toStdString();
        }
    }
}

TEST_F(WindowLayout, NothingOverlapsOrLeavesItsGroupOnAnyPage) {
    const QString dirName = QStringLiteral(PELARUNE_TEST_OUTPUT_DIR);
    for (int page = 0; page < pages->count(); ++page) {
        SCOPED_TRACE(page);
        showPage(page);
        ExpectTidy(pages->widget(page));
        // The buttons below the pages as well.
        ExpectTidy(Part<QWidget>(*window, "clientArea"), Qt::FindDirectChildrenOnly);
        const QString file = QStringLiteral("%1/main_page%2_%3.png").arg(dirName).arg(page + 1).arg(RunName());
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
}

// The window asks for all its pages need, and gets it wherever the screen
// has room; where it has not, the window stays on the screen and scrolls.
TEST_F(WindowLayout, ScrollBarsOnlyWhereTheScreenHasNoRoom) {
    auto* scroll = Part<QScrollArea>(*window, "clientScroll");
    const QSize needed = scroll->widget()->minimumSizeHint();
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->geometry())) << window->geometry() << " on " << available;
    const bool room = window->size().width() >= needed.width() &&
                      window->height() - window->menuBar()->height() >= needed.height();
    for (int page = 0; page < pages->count(); ++page) {
        SCOPED_TRACE(page);
        showPage(page);
        if (room) {
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            EXPECT_EQ(scroll->widget()->size(), scroll->viewport()->size());
        } else {
            EXPECT_GE(scroll->widget()->width(), needed.width());
            EXPECT_GE(scroll->widget()->height(), needed.height());
        }
    }
    // A screen of 1024x600 at scale 1 has room for the window and its frame.
    if (window->screen()->devicePixelRatio() == 1 && available.height() >= 600 && available.width() >= 1024) {
        EXPECT_TRUE(room) << "the window needs " << needed.width() << "x" << needed.height();
    }
}

// Made larger, the window gives the room to the fields, not to grey space.
TEST_F(WindowLayout, FieldsWidenWithTheWindow) {
    const char* const fields[][2] = {
        {"0", "cartridge1Edit"}, {"0", "driveBEdit"}, {"0", "tapeEdit"}, {"1", "stereoSlider"},
        {"1", "speakerChannelsEdit"}, {"2", "otherOptionsMemo"},
    };
    const QSize larger = window->size() + QSize(200, 100);
    const QSize screen = window->screen()->availableGeometry().size();
    if (screen.width() < larger.width() || screen.height() < larger.height()) {
        GTEST_SKIP() << "no room on this screen for a larger window";
    }
    std::vector<int> before;
    for (const auto& [page, name] : fields) {
        showPage(QString::fromLatin1(page).toInt());
        before.push_back(Part<QWidget>(*window, name)->width());
    }
    window->resize(larger);
    for (size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(fields[i][1]);
        showPage(QString::fromLatin1(fields[i][0]).toInt());
        EXPECT_GE(Part<QWidget>(*window, fields[i][1])->width(), before[i] + 100);
        ExpectTidy(pages->currentWidget());
    }
}

}  // namespace
