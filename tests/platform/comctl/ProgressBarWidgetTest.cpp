/*
 * Checks the widget that a ProgressBar creates. The widget uses the application style until
 * SetClassicLook switches it to the Windows style. Its first size is a default, or comes from the
 * loaded extents. The control keeps working after its widget's parent is deleted. When the control
 * is destroyed first, the widget stays with its parent.
 */
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include <gtest/gtest.h>

#include "platform/comctl/ProgressBar.h"
#include "tests/platform/comctl/StateStream.h"

namespace {

TEST(ProgressBarLook, IsThemedUntilSwitchedToTheClassicWindowsStyle) {
    // The switch can only be tested where Qt offers the Windows style.
    ASSERT_TRUE(QStyleFactory::keys().contains(QStringLiteral("Windows")));
    ProgressBar bar;
    const std::unique_ptr<QWidget> widget{bar.CreateWidget(nullptr)};
    // Before the switch, the widget shares the application style, which must not already be the
    // Windows one.
    EXPECT_EQ(widget->style()->name(), QApplication::style()->name());
    EXPECT_NE(widget->style()->name(), QStringLiteral("windows"));

    ASSERT_TRUE(bar.SetClassicLook());
    EXPECT_EQ(widget->style()->name(), QStringLiteral("windows"));
}

TEST(ProgressBarSize, StartsAtThePersistedExtent) {
    ProgressBar unloaded;
    const std::unique_ptr<QWidget> unloadedWidget{unloaded.CreateWidget(nullptr)};
    // With no loaded state, the widget gets this default size.
    EXPECT_EQ(unloadedWidget->size(), QSize(144, 23));

    // 2540 x 1270 hundredths of a millimetre are one inch by half an inch: 96 x 48 pixels.
    ProgressBar loaded;
    const auto stream = StateStream(0x12344321, 2540, 1270, 0.0f, 100.0f);
    ASSERT_TRUE(loaded.Load(stream.data(), stream.size()));
    const std::unique_ptr<QWidget> loadedWidget{loaded.CreateWidget(nullptr)};
    EXPECT_EQ(loadedWidget->size(), QSize(96, 48));
}

TEST(ProgressBarLifetime, ParentDestroyedFirstLeavesAWorkingControl) {
    auto* parent = new QWidget;
    ProgressBar bar;
    // The parent owns the widget, so deleting the parent also deletes the widget under the
    // control.
    bar.CreateWidget(parent);
    delete parent;

    VARIANT arg;
    arg.vt = VT_R4;
    arg.fltVal = 40.0f;
    // DISPID 5 still takes an R4 put after the widget is gone.
    EXPECT_EQ(bar.Invoke(5, DISPATCH_PROPERTYPUT, &arg, 1, nullptr), S_OK);
    // There is no widget left, so the call returns false.
    EXPECT_FALSE(bar.SetClassicLook());
}

// In a dialog the control's window owns the widget; the control only watches it.
TEST(ProgressBarLifetime, ControlDestroyedFirstLeavesItsWidgetToTheParent) {
    QWidget parent;
    {
        ProgressBar bar;
        bar.CreateWidget(&parent);
    }
    // The widget outlives the control and stays a child of the parent.
    EXPECT_EQ(parent.findChildren<ProgressBarWidget*>().size(), 1);
}

} // namespace
