#include "platform/qt/FileDialogRunner.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include "platform/qt/MessageBoxRunner.h"
#include "platform/qt/ModalRun.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWidgetPeer.h"

namespace {

// Opens the dialog about as large as Windows opens its own, room for a long name beside the
// size, type and date columns, and widens those columns to what each folder holds: Qt sizes
// them for short samples ("128.88 GB", a two-digit year), which cut today's sizes and dates.
void SizeForColumns(QFileDialog& dialog) {
    const QFontMetrics metrics{dialog.font()};
    QSize size = QSize{metrics.averageCharWidth() * 120, metrics.height() * 30};
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size.expandedTo(dialog.sizeHint()));

    auto* view = dialog.findChild<QTreeView*>();
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (view == nullptr || model == nullptr)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        for (int column = 1; column < view->header()->count(); ++column)
            view->resizeColumnToContents(column);
    });
}

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

bool ConfirmOverwrite(const QString& path, HWND owner) {
    const std::string text =
        ToUtf8(QFileInfo{path}.fileName()) + " already exists.\nDo you want to replace it?";
    return RunMessageBox(owner, text, "Confirm Save As", MessageBoxIcon::Warning,
                         {BoxButton::Yes, BoxButton::No}) == BoxButton::Yes;
}

// The folder of the last file a dialog accepted, as a Windows dialog remembers it: the next
// dialog starts there, whatever the program asks.
QString g_usedFolder;

} // namespace

std::optional<std::string> RunFileDialog(const FileDialogRequest& request) {
    std::string fileName = request.fileName;
    for (;;) {
        QFileDialog dialog{AfxWidgetOf(request.owner), request.open ? "Open" : "Save As"};
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // The filters keep the descriptions as the program wrote them; the overwrite prompt is
        // the layer's own, so that it is a message box like any other.
        dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite);
        QStringList filters;
        for (const std::string& filter : request.nameFilters)
            filters << ToQString(filter);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(ToQString(request.defaultExtension));
        SizeForColumns(dialog);
        if (!g_usedFolder.isEmpty())
            dialog.setDirectory(g_usedFolder);
        else if (!request.initialFolder.empty())
            dialog.setDirectory(ToQString(request.initialFolder));
        // A name with wildcards is a pattern for the list, which the filter already applies.
        if (!fileName.empty() && !HasWildcard(fileName))
            dialog.selectFile(ToQString(fileName));
        if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog.selectedFiles().constFirst();
        if (request.overwritePrompt && QFileInfo::exists(path) &&
            !ConfirmOverwrite(path, request.owner)) {
            fileName = ToUtf8(path);
            continue;
        }
        g_usedFolder = QFileInfo{path}.absolutePath();
        return ToUtf8(path);
    }
}
