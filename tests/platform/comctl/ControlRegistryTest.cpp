/*
 * Checks the control registry. After RegisterCommonControls, CreateControl looks up a factory by
 * CLSID string. The table shows that only the braced CLSID matches, in any letter case. A missing
 * brace, a trailing space, a class name, an empty string or a null pointer creates nothing. Other
 * tests check that each call builds a new object and that a later registration replaces an earlier
 * one.
 */
#include "platform/comctl/ControlRegistry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/comctl/CommonControls.h"
#include "platform/comctl/ProgressBar.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct ClsidCase {
    std::string name;
    std::string clsid;
    bool createsProgressBar;
};

std::vector<ClsidCase> ClsidCases() {
    return {
        {"AsRegistered", "{35053A22-8589-11D1-B16A-00C0F0283628}", true},
        {"LowerCase", "{35053a22-8589-11d1-b16a-00c0f0283628}", true},
        {"MixedCase", "{35053a22-8589-11D1-b16A-00C0f0283628}", true},
        {"OneDigitDifferent", "{35053A22-8589-11D1-B16A-00C0F0283629}", false},
        {"WithoutBraces", "35053A22-8589-11D1-B16A-00C0F0283628", false},
        {"TrailingSpace", "{35053A22-8589-11D1-B16A-00C0F0283628} ", false},
        {"ClassName", "msctls_progress32", false},
        {"Empty", "", false},
    };
}

class ControlRegistryCreate : public testing::TestWithParam<ClsidCase> {
protected:
    // The registration runs again before each row, so every row sees the common controls
    // registered.
    void SetUp() override { RegisterCommonControls(); }
};

TEST_P(ControlRegistryCreate, FindsTheProgressBarByItsClsidOnly) {
    const ClsidCase& row = GetParam();
    const std::unique_ptr<HostedControl> control = CreateControl(row.clsid.c_str());
    if (row.createsProgressBar) {
        ASSERT_NE(control, nullptr);
        // A non-null result must really be a ProgressBar, and not some other hosted control.
        EXPECT_NE(dynamic_cast<ProgressBar*>(control.get()), nullptr);
    } else {
        EXPECT_EQ(control, nullptr);
    }
}

// RowName takes each instantiated test's name from the row's name field.
INSTANTIATE_TEST_SUITE_P(Clsids, ControlRegistryCreate, testing::ValuesIn(ClsidCases()), RowName{});

TEST(ControlRegistryNullClsid, CreatesNothing) {
    RegisterCommonControls();
    EXPECT_EQ(CreateControl(nullptr), nullptr);
}

TEST(ControlRegistryCreateEach, GivesANewControlEveryTime) {
    RegisterCommonControls();
    const auto first = CreateControl(CLSID_ProgressBar);
    const auto second = CreateControl(CLSID_ProgressBar);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two different objects show that the factory runs on every call and no instance is shared.
    EXPECT_NE(first.get(), second.get());
}

// A control that is not a ProgressBar, to see which factory the registry calls.
class OtherControl : public ProgressBar {};

// A CLSID of its own, so that replacing its factory leaves the progress bar's entry alone.
constexpr char kOtherClsid[] = "{00000000-0000-0000-0000-00000000ABCD}";

TEST(ControlRegistryRegister, LaterRegistrationReplacesEarlier) {
    RegisterControl(kOtherClsid, []() -> std::unique_ptr<HostedControl> {
        return std::make_unique<ProgressBar>();
    });
    // This CLSID differs from kOtherClsid only in letter case, so it is the same key, and this
    // factory replaces the first one.
    RegisterControl(
        "{00000000-0000-0000-0000-00000000abcd}",
        []() -> std::unique_ptr<HostedControl> { return std::make_unique<OtherControl>(); });
    const auto control = CreateControl(kOtherClsid);
    ASSERT_NE(control, nullptr);
    // A plain ProgressBar would fail this cast, which shows that the second factory is the one in
    // use.
    EXPECT_NE(dynamic_cast<OtherControl*>(control.get()), nullptr);
}

} // namespace
