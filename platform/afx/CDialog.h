#pragma once

#include "platform/afx/CWnd.h"

// What the dialog manager does with a key the dialog gets.
enum class DialogKey {
    Enter,      // presses the focused push button, else the default one (IDOK when none)
    Escape,     // IDCANCEL
    Help,       // F1: the ID_HELP command
    SystemMenu, // Alt+Space: the system menu
};

// A modal dialog built from a dialog template of the program's resources.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    // With no parent, the application's main window owns the dialog.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Creates the window and its controls, runs OnInitDialog, focuses the first tab stop when
    // it returns TRUE, and runs the modal loop. Returns the EndDialog code, or -1 at once,
    // with nothing shown, when the template or a control cannot be created. An exception that
    // reaches DoModal (making, initialising or running the dialog) ends it too: -1, after the
    // framework's failure box.
    virtual INT_PTR DoModal();
    // Ends the modal loop with nResult as DoModal's result.
    void EndDialog(int nResult);

    // Runs the first exchange, in the loading direction. TRUE: focus the first tab stop.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE), and EndDialog(IDOK) when it succeeds.
    virtual void OnOK();
    virtual void OnCancel();

    // Carries out a key the way Windows' dialog manager does.
    void HandleDialogKey(DialogKey key);

    // The dialog whose modal loop runs innermost, or null.
    static CDialog* GetTopModal();

    BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    CWnd* ModalOwner() const;
    // OnInitDialog and the modal loop of the window just built, as the innermost modal.
    void RunModal(CWnd* owner);
    void FocusFirstTabStop();
    void CenterOver(CWnd* owner);
    // Sends the BN_CLICKED of control nID, or of IDOK/IDCANCEL without such a control.
    void PressButton(int nID);

    UINT m_nIDTemplate;
    int m_nModalResult{-1};
    bool m_bEnded{false};
};
