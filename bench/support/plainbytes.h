// Values written as plain bytes and read back with no layer of ours: the
// yardstick of the benchmarks of the binary component stream and of what is
// saved through it.  Numbers go in as their own bytes, a text as a length
// byte and its chars narrowed to Latin-1.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace plainbytes {

// Appends to a QByteArray it does not own.
class TWriter {
public:
  explicit TWriter(QByteArray& Out) : FOut(Out) {}
  template <class T>
  void value(T Value) {
    static_assert(std::is_arithmetic_v<T>);
    std::memcpy(grow(sizeof Value), &Value, sizeof Value);
  }
  // A text of at most 255 chars, all of them Latin-1.
  void text(QStringView Text) {
    assert(Text.size() <= 255 && "plainbytes: text too long for its length byte");
    value(quint8(Text.size()));
    char* Chars = grow(Text.size());
    for (const QChar C : Text) *Chars++ = char(C.unicode());
  }

private:
  // Doubles the capacity when it runs out, as appending does: a resize
  // alone would reallocate on every value.
  char* grow(qsizetype Count) {
    const qsizetype At = FOut.size();
    if (FOut.capacity() < At + Count) FOut.reserve(std::max(2 * FOut.capacity(), At + Count));
    FOut.resize(At + Count);
    return FOut.data() + At;
  }
  QByteArray& FOut;
};

// Reads what TWriter wrote, checking every length against the bytes left,
// as any reader of untrusted bytes must.  The bytes must outlive it.
class TReader {
public:
  explicit TReader(const QByteArray& In) : FAt(In.constData()), FEnd(FAt + In.size()) {}
  template <class T>
  T value() {
    static_assert(std::is_arithmetic_v<T>);
    T Value;
    std::memcpy(&Value, take(sizeof Value), sizeof Value);
    return Value;
  }
  QString text() {
    const auto Count = qsizetype(value<quint8>());
    return QString::fromLatin1(take(Count), Count);
  }

private:
  const char* take(qsizetype Count) {
    if (FEnd - FAt < Count) throw std::runtime_error("plain bytes: a value runs past the end");
    const char* Start = FAt;
    FAt += Count;
    return Start;
  }
  const char* FAt;
  const char* FEnd;
};

}  // namespace plainbytes
