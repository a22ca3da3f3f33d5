#pragma once

#include <QString>
#include <string>

// The layer's narrow text is UTF-8; Qt's is UTF-16.
inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}
