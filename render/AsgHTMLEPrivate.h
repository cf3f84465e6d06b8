// What the files of the mini-HTML unit share: the entity table and small string helpers.
#pragma once

#include "platform/rtl/Types.h"

struct VISUAL_PIECE;

namespace asghtmle {

struct TEntity {
    const char16_t* name;
    Char character;
};
inline constexpr int kEntityCount = 51;
extern const TEntity kEntities[kEntityCount];

Char UpAscii(Char c);
String UpperAscii(StringView s);
String ReplaceAll(StringView text, StringView pattern, StringView replacement);
// A number with nothing else around it (the framework's StrToInt rules).
bool IsCleanNumber(StringView text, Integer& value);
// The characters a piece of a reordered line shows, from from in its run's text, with a joiner on
// each side where its edge letter joins a letter of another piece, so that a word whose formatting
// changes still joins.
String JoinedPiece(const String& runText, size_t from, const VISUAL_PIECE& piece);

} // namespace asghtmle
