// QCOMPARE on std::string: failures show both texts, unprintable bytes
// escaped, embedded NULs included.
#pragma once

#include <QMetaType>
#include <QTest>
#include <string>

Q_DECLARE_METATYPE(std::string)

namespace QTest {
template <>
inline char* toString(const std::string& text) {
    return toPrettyCString(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace QTest
