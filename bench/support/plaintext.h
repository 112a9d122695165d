// Text work the plain yardsticks share, in Qt alone.
#pragma once

#include <QString>
#include <QStringView>

namespace plaintext {

// The quoted text that starts at At (on its opening quote), a doubled quote
// read as one; At moves past the closing quote, or to the end when none.
inline QString readQuoted(QStringView Text, qsizetype& At) {
  QString Value;
  for (++At; At < Text.size(); ++At) {
    if (Text[At] != u'\'') {
      Value += Text[At];
    } else if (At + 1 < Text.size() && Text[At + 1] == u'\'') {
      Value += u'\'';
      ++At;
    } else {
      ++At;
      break;
    }
  }
  return Value;
}

}  // namespace plaintext
