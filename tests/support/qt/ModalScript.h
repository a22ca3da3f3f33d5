#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/afx/CDialog.h"
#include "platform/afx/CMenu.h"
#include "platform/afx/WindowSystem.h"
#include "platform/qt/MessageBoxRunner.h"

class QWidget;

// A test's script of the modal windows a program opens. While one exists, every modal entry
// point of the layer (dialogs, message boxes, file dialogs, popup menus) builds its window as
// usual, enters its modal loop and there, through the layer's modal hook, the next step runs
// against the live window; the step answers as the user would and the loop ends through the
// window's own paths. A modal with no step, a step of the wrong kind and a dialog its step
// leaves open are failures, and the script closes such a window itself, so a faulty script
// ends instead of waiting for input.

struct MessageBoxRecord {
    HWND owner{nullptr};
    std::string caption;
    std::string text;
    MessageBoxIcon icon{MessageBoxIcon::Warning};
    std::vector<BoxButton> buttons;
};

struct FileDialogRecord {
    HWND owner{nullptr};
    bool open{true};
    std::string title;
    std::vector<std::string> nameFilters;
    std::string defaultSuffix;
    std::string folder; // where it opened
};

// Whether a file dialog has accepted a file in this process: from then on, every dialog starts
// in that file's folder.
bool AFileDialogWasAccepted();

// OK with a path typed into the dialog, or Cancel.
struct FileDialogAnswer {
    static FileDialogAnswer Accept(std::string path) { return {std::move(path)}; }
    static FileDialogAnswer Cancel() { return {std::nullopt}; }

    std::optional<std::string> path;
};

struct MenuRecord {
    HWND window{nullptr};
    std::vector<CMenu::Item> items;
};

class ModalScript {
public:
    using DialogStep = std::function<void(CDialog&)>;
    using MessageBoxStep = std::function<BoxButton(const MessageBoxRecord&)>;
    using FileDialogStep = std::function<FileDialogAnswer(const FileDialogRecord&)>;
    // The id of the item to choose, or 0 to dismiss the menu.
    using MenuStep = std::function<UINT(const MenuRecord&)>;

    // Arms the script: sets the layer's modal hook, one script at a time.
    ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;
    ~ModalScript();

    // The step must end the dialog (EndDialog, a button, a key) before it returns.
    ModalScript& OnDialog(DialogStep step);
    ModalScript& OnMessageBox(MessageBoxStep step);
    ModalScript& OnFileDialog(FileDialogStep step);
    ModalScript& OnMenu(MenuStep step);

    // Every step was taken.
    bool Finished() const { return m_steps.empty(); }
    const std::vector<std::string>& Failures() const { return m_failures; }
    // The failures so far, which the script then forgets: for a test that expects some.
    std::vector<std::string> TakeFailures() { return std::exchange(m_failures, {}); }

    // For the runners of each kind of modal: the next step when it is of the kind asked for;
    // nothing, and a failure naming `what`, otherwise.
    std::optional<DialogStep> TakeDialogStep(const std::string& what);
    std::optional<MessageBoxStep> TakeMessageBoxStep(const std::string& what);
    std::optional<FileDialogStep> TakeFileDialogStep(const std::string& what);
    std::optional<MenuStep> TakeMenuStep(const std::string& what);
    void Fail(std::string failure);

private:
    using Step = std::variant<DialogStep, MessageBoxStep, FileDialogStep, MenuStep>;

    template <class Wanted> std::optional<Wanted> Take(const char* kind, const std::string& what);
    void Play(QWidget& modal);

    std::deque<Step> m_steps;
    std::vector<std::string> m_failures;
};
