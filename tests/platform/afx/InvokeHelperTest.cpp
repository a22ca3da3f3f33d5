/*
 * Tests the reading of variadic dispatch arguments and InvokeHelper on a hosted control. The
 * InvokeHelper tests run inside a form dialog's modal loop, against the FakeHostedControl made for
 * IDC_GAUGE. In that fake, property 5 takes a float, property 7 a LONG, and DISPID_HWND answers
 * the handle. Results, errors, theme switching and CreateControl are all checked through that
 * peer.
 */
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "AfxTest.h"
#include "AfxTestResource.h"
#include "platform/afx/DispatchArguments.h"

namespace {

// va_start needs the last named parameter, so the type string sits before the ellipsis; va_end
// pairs with it before the result is returned.
HRESULT Read(DispatchArguments& arguments, const BYTE* info, ...) {
    va_list args;
    va_start(args, info);
    const HRESULT hr = ReadDispatchArguments(info, args, arguments);
    va_end(args);
    return hr;
}

TEST(DispatchArgumentsTest, ReadsLongsAndFloatsInOrder) {
    static const BYTE parms[] = VTS_I4 VTS_R4 VTS_I4;
    DispatchArguments arguments;
    // The float is promoted to double by the variadic call, so the reader has to take VTS_R4
    // arguments as double.
    ASSERT_EQ(Read(arguments, parms, LONG{-7}, 42.5f, LONG{1}), S_OK);
    ASSERT_EQ(arguments.count, 3);
    EXPECT_EQ(arguments.values[0].vt, VT_I4);
    EXPECT_EQ(arguments.values[0].lVal, -7);
    EXPECT_EQ(arguments.values[1].vt, VT_R4);
    EXPECT_EQ(arguments.values[1].fltVal, 42.5f);
    EXPECT_EQ(arguments.values[2].lVal, 1);
}

TEST(DispatchArgumentsTest, NoParameterInfoMeansNoArguments) {
    DispatchArguments arguments;
    // A count preset to 2 shows that a null info resets it to 0 rather than leaving it.
    arguments.count = 2;
    EXPECT_EQ(Read(arguments, nullptr), S_OK);
    EXPECT_EQ(arguments.count, 0);
}

TEST(DispatchArgumentsTest, UnknownTypeCodeIsRefused) {
    // A single type code that ReadDispatchArguments refuses with DISP_E_TYPEMISMATCH.
    static const BYTE parms[] = "\x08";
    DispatchArguments arguments;
    EXPECT_EQ(Read(arguments, parms, 1), DISP_E_TYPEMISMATCH);
}

// The arguments are held in place, so a call with more than that holds is refused whole; one
// that fills the place exactly is read to the last argument.
TEST(DispatchArgumentsTest, TakesAsManyArgumentsAsItHoldsAndNoMore) {
    static const BYTE full[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    static const BYTE tooMany[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    // sizeof counts the terminating NUL of the concatenated string, hence the -1: 8 codes plus NUL
    // is 9 bytes.
    static_assert(sizeof(full) - 1 == DispatchArguments::kCapacity);
    DispatchArguments arguments;
    ASSERT_EQ(Read(arguments, full, LONG{1}, LONG{2}, LONG{3}, LONG{4}, LONG{5}, LONG{6}, LONG{7},
                   LONG{8}),
              S_OK);
    ASSERT_EQ(arguments.count, DispatchArguments::kCapacity);
    EXPECT_EQ(arguments.values[DispatchArguments::kCapacity - 1].lVal, 8);
    EXPECT_EQ(Read(arguments, tooMany, LONG{1}, LONG{2}, LONG{3}, LONG{4}, LONG{5}, LONG{6},
                   LONG{7}, LONG{8}, LONG{9}),
              DISP_E_BADPARAMCOUNT);
}

// A dialog whose running window lets the test drive its control through InvokeHelper.
class InvokeHelperTest : public AfxTest {
protected:
    // use is captured by reference; this is fine because DoModal runs the step before Run returns.
    // EndDialog lets the loop finish instead of counting it as left open.
    void Run(std::function<void(CDialog&, CWnd& control)> use) {
        CDialog dialog{IDD_FORM};
        system.modalSteps.push_back([&](CDialog& d) {
            use(d, *d.GetDlgItem(IDC_GAUGE));
            d.EndDialog(IDOK);
        });
        dialog.DoModal();
    }
};

TEST_F(InvokeHelperTest, ControlGetsItsPersistedStateFromTheInitData) {
    std::vector<BYTE> state;
    Run([&](CDialog&, CWnd& control) { state = PeerOf<FakeHostedControl>(&control).state; });
    EXPECT_EQ(state, (std::vector<BYTE>{0x01, 0x02, 0x03, 0x04}));
}

// The fake returns the handle narrowed to a LONG, so the comparison through uintptr_t passes only
// if the handle fits in 32 bits.
TEST_F(InvokeHelperTest, WindowHandlePropertyFitsThirtyTwoBits) {
    LONG handle = 0;
    HWND expected = nullptr;
    HRESULT hr = E_INVALIDARG;
    Run([&](CDialog&, CWnd& control) {
        expected = control.m_hWnd;
        hr = control.InvokeHelper(DISPID_HWND, DISPATCH_PROPERTYGET, VT_I4, &handle, nullptr);
    });
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(expected), static_cast<std::uintptr_t>(handle));
}

TEST_F(InvokeHelperTest, PutsAndGetsProperties) {
    float value = 0.0f;
    LONG property7 = 0;
    Run([&](CDialog&, CWnd& control) {
        static const BYTE r4[] = VTS_R4;
        static const BYTE i4[] = VTS_I4;
        EXPECT_EQ(control.InvokeHelper(5, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, r4, 42.5f),
                  S_OK);
        EXPECT_EQ(control.InvokeHelper(7, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, i4, LONG{1}),
                  S_OK);
        EXPECT_EQ(control.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_R4, &value, nullptr), S_OK);
        // The fake has no get for property 7, so its value is read straight from the peer.
        property7 = PeerOf<FakeHostedControl>(&control).property7;
    });
    EXPECT_EQ(value, 42.5f);
    EXPECT_EQ(property7, 1);
}

// Property 5 answers VT_R4, so asking for VT_I4 must fail and leave target at 99.
TEST_F(InvokeHelperTest, ResultOfAnotherTypeLeavesTheTargetAlone) {
    LONG target = 99;
    HRESULT hr = S_OK;
    Run([&](CDialog&, CWnd& control) {
        hr = control.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_I4, &target, nullptr);
    });
    EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(target, 99);
}

// Property 5 only accepts VT_R4, so the fake's DISP_E_TYPEMISMATCH for a LONG is what InvokeHelper
// must return.
TEST_F(InvokeHelperTest, ControlErrorsComeBack) {
    HRESULT hr = S_OK;
    Run([&](CDialog&, CWnd& control) {
        static const BYTE i4[] = VTS_I4;
        hr = control.InvokeHelper(5, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, i4, LONG{3});
    });
    EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
}

// IDC_NAME is not a hosted control, so it has nothing to dispatch to.
TEST_F(InvokeHelperTest, WindowsThatAreNoControlsHaveNoDispatch) {
    HRESULT hr = S_OK;
    Run([&](CDialog& dialog, CWnd&) {
        LONG handle = 0;
        hr = dialog.GetDlgItem(IDC_NAME)->InvokeHelper(DISPID_HWND, DISPATCH_PROPERTYGET, VT_I4,
                                                       &handle, nullptr);
    });
    EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND);
}

// Only empty names switch to the classic look. A named theme, or any call on a window that is not
// a hosted control, returns E_INVALIDARG.
TEST_F(InvokeHelperTest, SetWindowThemeWithEmptyNamesSwitchesToTheClassicLook) {
    bool classic = false;
    HRESULT named = S_OK;
    HRESULT edit = S_OK;
    Run([&](CDialog& dialog, CWnd& control) {
        named = SetWindowTheme(control.m_hWnd, L"Explorer", nullptr);
        EXPECT_FALSE(PeerOf<FakeHostedControl>(&control).classic);
        EXPECT_EQ(SetWindowTheme(control.m_hWnd, L"", L""), S_OK);
        classic = PeerOf<FakeHostedControl>(&control).classic;
        edit = SetWindowTheme(dialog.GetDlgItem(IDC_NAME)->m_hWnd, L"", L"");
    });
    EXPECT_TRUE(classic);
    EXPECT_EQ(named, E_INVALIDARG);
    EXPECT_EQ(edit, E_INVALIDARG);
}

// The unknown CLSID makes CreateHostedControl return nullptr, so CreateControl fails. The created
// control is found by its id and keeps the given rect.
TEST_F(InvokeHelperTest, CreateControlHostsAControlInAWindow) {
    CWnd created;
    CWnd unknown;
    BOOL createdOk = FALSE;
    BOOL unknownOk = TRUE;
    RECT rect{};
    Run([&](CDialog& dialog, CWnd&) {
        createdOk =
            created.CreateControl(FakeWindowSystem::kFakeClsid, nullptr, WS_CHILD | WS_VISIBLE,
                                  RECT{10, 20, 110, 40}, &dialog, 1234);
        unknownOk = unknown.CreateControl("{00000000-0000-0000-0000-000000000002}", nullptr,
                                          WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &dialog, 1235);
        rect = PeerOf<FakeHostedControl>(&created).Rect();
        EXPECT_EQ(dialog.GetDlgItem(1234), &created);
    });
    EXPECT_TRUE(createdOk);
    EXPECT_FALSE(unknownOk);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 40);
    // The control went with its dialog.
    EXPECT_EQ(created.m_hWnd, nullptr);
}

} // namespace
