#include "platform/qt/IconTable.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/HandleTable.h"
#include "platform/win32/IconGroup.h"
#include "platform/win32/LittleEndian.h"
#include "platform/win32/WinDefs.h"

namespace {

struct Icons {
    // Icon handles are numbers in a range of their own.
    HandleTable<HICON, QIcon, 0x00020000> byHandle;
    std::map<std::string, HICON> byName;
};

Icons& TheIcons() {
    static Icons icons;
    return icons;
}

// An icon resource holds the image of an .ico file without the file's directory; Qt reads
// .ico files, so a DIB image gets a one-entry directory (6 + 16 bytes) in front of it.
QImage DecodeDib(const IconImage& image) {
    QByteArray file;
    PutLe16(file, 0);
    PutLe16(file, 1);
    PutLe16(file, 1);
    file.append(static_cast<char>(image.entry.width));
    file.append(static_cast<char>(image.entry.height));
    file.append(static_cast<char>(image.entry.colorCount));
    file.append('\0');
    PutLe16(file, image.entry.planes);
    PutLe16(file, image.entry.bitCount);
    PutLe32(file, static_cast<std::uint32_t>(image.bytes.size()));
    PutLe32(file, 6 + 16);
    file.append(reinterpret_cast<const char*>(image.bytes.data()),
                static_cast<qsizetype>(image.bytes.size()));
    return QImage::fromData(file, "ICO");
}

QImage Decode(const IconImage& image) {
    static const QByteArray kPngSignature{"\x89PNG\r\n\x1a\n", 8};
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(image.bytes.data()),
                                static_cast<qsizetype>(image.bytes.size()));
    if (bytes.startsWith(kPngSignature))
        return QImage::fromData(bytes, "PNG");
    return DecodeDib(image);
}

std::string Key(LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return std::string(1, '#').append(std::to_string(reinterpret_cast<std::uintptr_t>(name)));
    return name;
}

} // namespace

HICON IconTable::Load(LPCSTR name) {
    Icons& icons = TheIcons();
    const std::string key = Key(name);
    if (const auto found = icons.byName.find(key); found != icons.byName.end())
        return found->second;
    std::optional<std::vector<IconImage>> images = LoadIconImages(nullptr, name);
    if (!images)
        return nullptr;
    // QIcon takes the first image of a size it is asked for, so the deepest colours go first.
    std::stable_sort(images->begin(), images->end(), [](const IconImage& a, const IconImage& b) {
        return a.entry.bitCount > b.entry.bitCount;
    });
    QIcon icon;
    for (const IconImage& image : *images) {
        const QImage decoded = Decode(image);
        if (!decoded.isNull())
            icon.addPixmap(QPixmap::fromImage(decoded));
    }
    if (icon.isNull())
        return nullptr;
    const HICON handle = icons.byHandle.Add(icon);
    icons.byName.emplace(key, handle);
    return handle;
}

QIcon IconTable::Get(HICON icon) {
    const QIcon* found = TheIcons().byHandle.Find(icon);
    return found ? *found : QIcon{};
}
