/*
 * Holds a test's queue of expected modal steps, with one script armed at a time through a
 * file-level pointer that the constructor sets and the destructor clears. The On* calls append
 * steps in order and return the script so they chain. Each Take*Step call pops the front step only
 * if it is of the asked kind. Otherwise it records a failure text and returns nothing, and a
 * mismatched step stays queued.
 */
#include "platform/qt/ModalScript.h"

#include <cassert>

namespace {

ModalScript* g_armed = nullptr;

// The index is the step variant's alternative index, so these names must follow the order of that
// variant's alternatives.
const char* KindName(std::size_t index) {
    static const char* const kNames[] = {"dialog", "message box", "file dialog", "menu"};
    return kNames[index];
}

} // namespace

ModalScript::ModalScript() {
    // A second script built while one is still alive trips this assertion in debug builds.
    assert(g_armed == nullptr);
    g_armed = this;
}

ModalScript::~ModalScript() {
    g_armed = nullptr;
}

ModalScript& ModalScript::OnDialog(DialogStep step) {
    m_steps.emplace_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::OnMessageBox(MessageBoxStep step) {
    m_steps.emplace_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::OnFileDialog(FileDialogStep step) {
    m_steps.emplace_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::OnMenu(MenuStep step) {
    m_steps.emplace_back(std::move(step));
    return *this;
}

ModalScript* ModalScript::Armed() {
    return g_armed;
}

template <class Wanted>
std::optional<Wanted> ModalScript::Take(const char* kind, const std::string& what) {
    if (m_steps.empty()) {
        // An empty queue means the code opened a modal the test did not expect. The failure names
        // its kind and the caller's description.
        Fail(std::string{"unscripted "} + kind + ": " + what);
        return std::nullopt;
    }
    Wanted* step = std::get_if<Wanted>(&m_steps.front());
    if (step == nullptr) {
        // For example, a queued message box step met by a dialog gives "expected a message box,
        // got dialog: …".
        Fail(std::string{"expected a "} + KindName(m_steps.front().index()) + ", got " + kind +
             ": " + what);
        return std::nullopt;
    }
    Wanted taken = std::move(*step);
    m_steps.pop_front();
    return taken;
}

std::optional<ModalScript::DialogStep> ModalScript::TakeDialogStep(const std::string& what) {
    return Take<DialogStep>("dialog", what);
}

std::optional<ModalScript::MessageBoxStep>
ModalScript::TakeMessageBoxStep(const std::string& what) {
    return Take<MessageBoxStep>("message box", what);
}

std::optional<ModalScript::FileDialogStep>
ModalScript::TakeFileDialogStep(const std::string& what) {
    return Take<FileDialogStep>("file dialog", what);
}

std::optional<ModalScript::MenuStep> ModalScript::TakeMenuStep(const std::string& what) {
    return Take<MenuStep>("menu", what);
}

void ModalScript::Fail(std::string failure) {
    m_failures.push_back(std::move(failure));
}
