/*
 * Calls ProgressBar::Invoke with a table of DISPIDs, flags, arguments and result slots. Each row
 * checks the HRESULT. On success, it also checks what was left in the result slot. It then reads
 * the property back with a fresh get to see whether a put was stored. Other tests check the
 * default handle, that the last of several puts wins, and that the classic look is refused when
 * there is no widget.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/comctl/ProgressBar.h"
#include "tests/platform/comctl/VariantText.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// This property holds an R4 float, and putting any other variant type fails with
// DISP_E_TYPEMISMATCH.
constexpr DISPID kValue = 5;
// This property holds an I4 integer.
constexpr DISPID kProperty7 = 7;
// More than 16 bits, so a handle squeezed into a WORD would show.
const HWND kHandle = reinterpret_cast<HWND>(0x12345);
// A flags value that is neither get nor put, used to show that method calls are refused.
constexpr WORD kMethod = 1;

// A result slot already holding something, so a put that leaves it alone is caught.
VARIANT Sentinel() {
    return I4(0x5A5A5A5A);
}

struct DispatchCase {
    std::string name;
    DISPID dispid;
    WORD flags;
    std::vector<VARIANT> args;
    bool withResult;
    HRESULT expected;
    VARIANT result;   // what the call leaves in the result slot, when it succeeds
    VARIANT readBack; // the property's value read afterwards; VT_EMPTY when it has none
};

std::vector<DispatchCase> DispatchCases() {
    // A value-initialised VARIANT has type VT_EMPTY. It is the expected result after a successful
    // put, and the mark for rows with no read-back.
    const VARIANT none{};
    const auto get = DISPATCH_PROPERTYGET;
    const auto put = DISPATCH_PROPERTYPUT;
    // Rows that fail leave the property at its starting value, for example R4(0.0f), and values
    // outside the range are kept as given.
    return {
        {"GetHwnd", DISPID_HWND, get, {}, true, S_OK, I4(0x12345), I4(0x12345)},
        {"GetValueStartsAtZero", kValue, get, {}, true, S_OK, R4(0.0f), R4(0.0f)},
        {"GetProperty7StartsAtZero", kProperty7, get, {}, true, S_OK, I4(0), I4(0)},
        {"PutValue", kValue, put, {R4(37.5f)}, true, S_OK, none, R4(37.5f)},
        {"PutValueAboveRangeKeptAsGiven", kValue, put, {R4(250.0f)}, true, S_OK, none, R4(250.0f)},
        {"PutValueBelowRangeKeptAsGiven", kValue, put, {R4(-5.0f)}, true, S_OK, none, R4(-5.0f)},
        {"PutValueWithoutResultSlot", kValue, put, {R4(12.0f)}, false, S_OK, none, R4(12.0f)},
        {"PutProperty7", kProperty7, put, {I4(1)}, true, S_OK, none, I4(1)},
        {"PutProperty7Negative", kProperty7, put, {I4(-2)}, true, S_OK, none, I4(-2)},
        {"PutValueAsI4", kValue, put, {I4(40)}, true, DISP_E_TYPEMISMATCH, none, R4(0.0f)},
        {"PutValueEmpty", kValue, put, {none}, true, DISP_E_TYPEMISMATCH, none, R4(0.0f)},
        {"PutProperty7AsR4", kProperty7, put, {R4(1.0f)}, true, DISP_E_TYPEMISMATCH, none, I4(0)},
        {"PutHwndIsReadOnly",
         DISPID_HWND,
         put,
         {I4(5)},
         true,
         DISP_E_MEMBERNOTFOUND,
         none,
         I4(0x12345)},
        {"GetUnknownProperty", 6, get, {}, true, DISP_E_MEMBERNOTFOUND, none, none},
        {"PutUnknownProperty", 0, put, {I4(1)}, true, DISP_E_MEMBERNOTFOUND, none, none},
        {"MethodCallOnValue", kValue, kMethod, {}, true, DISP_E_MEMBERNOTFOUND, none, R4(0.0f)},
        {"GetAndPutAtOnce",
         kValue,
         get | put,
         {R4(3.0f)},
         true,
         DISP_E_MEMBERNOTFOUND,
         none,
         R4(0.0f)},
        {"GetWithArgument", kValue, get, {R4(1.0f)}, true, E_INVALIDARG, none, R4(0.0f)},
        {"GetWithoutResultSlot", kValue, get, {}, false, E_INVALIDARG, none, R4(0.0f)},
        {"PutWithoutArgument", kValue, put, {}, true, E_INVALIDARG, none, R4(0.0f)},
        {"PutTwoArguments", kValue, put, {R4(1.0f), R4(2.0f)}, true, E_INVALIDARG, none, R4(0.0f)},
    };
}

class ProgressBarDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(ProgressBarDispatch, AnswersEachPropertyAndFlag) {
    const DispatchCase& row = GetParam();
    ProgressBar bar;
    // The handle is set first, so that GetHwnd can return all of 0x12345 as an I4.
    bar.SetWindowHandle(kHandle);

    VARIANT result = Sentinel();
    const HRESULT hr =
        bar.Invoke(row.dispid, row.flags, row.args.data(), static_cast<int>(row.args.size()),
                   row.withResult ? &result : nullptr);
    ASSERT_EQ(hr, row.expected);
    // The result is compared only after a success that had a slot, because a failed call can leave
    // the sentinel in place.
    if (hr == S_OK && row.withResult) {
        EXPECT_EQ(VariantText(result), VariantText(row.result));
    }

    // The read-back is a separate get with no arguments. It shows whether the put was stored or
    // the value was left as it was.
    if (row.readBack.vt != VT_EMPTY) {
        VARIANT now = Sentinel();
        ASSERT_EQ(bar.Invoke(row.dispid, DISPATCH_PROPERTYGET, nullptr, 0, &now), S_OK);
        EXPECT_EQ(VariantText(now), VariantText(row.readBack));
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, ProgressBarDispatch, testing::ValuesIn(DispatchCases()), RowName{});

TEST(ProgressBarHandle, IsNullUntilTheContainerSetsIt) {
    ProgressBar bar;
    VARIANT result = Sentinel();
    ASSERT_EQ(bar.Invoke(DISPID_HWND, DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK);
    // With no handle set, the get gives I4(0) and not the sentinel.
    EXPECT_EQ(VariantText(result), VariantText(I4(0)));
}

TEST(ProgressBarValue, LastPutWins) {
    ProgressBar bar;
    for (float value : {10.0f, 99.5f, 0.0f, 42.0f}) {
        const VARIANT arg = R4(value);
        ASSERT_EQ(bar.Invoke(kValue, DISPATCH_PROPERTYPUT, &arg, 1, nullptr), S_OK);
    }
    VARIANT result = Sentinel();
    ASSERT_EQ(bar.Invoke(kValue, DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK);
    // Four puts without a result slot, and only the last value, 42, is read back.
    EXPECT_EQ(VariantText(result), VariantText(R4(42.0f)));
}

TEST(ProgressBarWithoutWidget, HasNoClassicLookToSwitchTo) {
    ProgressBar bar;
    // No widget was created, so there is nothing to restyle and the call returns false.
    EXPECT_FALSE(bar.SetClassicLook());
}

} // namespace
