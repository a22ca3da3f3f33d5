#include "platform/qt/BusyWindows.h"

#include <QAbstractEventDispatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Records what reaches it.
class Recorder : public QWidget {
public:
    int painted{0};
    int keys{0};
    int clicks{0};

protected:
    void paintEvent(QPaintEvent*) override { ++painted; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

class BusyWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(100, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    void TearDown() override { window.hide(); }

    // What the user did while a command was running: the window needs painting, a key and a
    // click are queued.
    void QueuePaintAndInput() {
        window.update();
        QCoreApplication::postEvent(&window,
                                    new QKeyEvent{QEvent::KeyPress, Qt::Key_A, Qt::NoModifier});
        const QPointF at{5, 5};
        QCoreApplication::postEvent(&window, new QMouseEvent{QEvent::MouseButtonPress, at, at,
                                                             Qt::LeftButton, Qt::LeftButton,
                                                             Qt::NoModifier});
    }

    Recorder window;
};

TEST_F(BusyWindowsTest, CommandThatKeepsTheLoopAwayGetsItsPaintingServedAndItsInputDropped) {
    const int painted = window.painted;
    QueuePaintAndInput();
    // The command works on without returning to the event loop.
    std::this_thread::sleep_for(std::chrono::milliseconds{150});
    BusyWindows::Serve();
    EXPECT_GT(window.painted, painted);
    EXPECT_EQ(window.keys, 0);
    EXPECT_EQ(window.clicks, 0);
    // Dropped, not held back for later.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.keys, 0);
    EXPECT_EQ(window.clicks, 0);
}

TEST_F(BusyWindowsTest, LoopThatHasJustRunIsLeftToItself) {
    const int painted = window.painted;
    QueuePaintAndInput();
    // The loop turns right before: what it handled in SetUp may have taken any time on a
    // loaded machine.
    emit QAbstractEventDispatcher::instance()->awake();
    BusyWindows::Serve();
    EXPECT_EQ(window.painted, painted);
    // The loop then delivers everything as usual.
    QCoreApplication::processEvents();
    EXPECT_GT(window.painted, painted);
    EXPECT_EQ(window.keys, 1);
    EXPECT_EQ(window.clicks, 1);
}

} // namespace
