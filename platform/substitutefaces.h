// SPDX-License-Identifier: MIT
#ifndef SUBSTITUTEFACES_H
#define SUBSTITUTEFACES_H

// The faces that stand in for the two Windows faces the layout names, where
// the desktop lacks those.
namespace SubstituteFaces {

// Makes Qt draw "Bookman Old Style" with URW Bookman and "MS Sans Serif" with
// Nimbus Sans, both from their OpenType files where fontconfig also lists
// Type 1 copies, and without a search for fallbacks where fontconfig takes
// the layout's names for theirs. Call it before the first text is measured or
// drawn.
void install();

} // namespace SubstituteFaces

#endif
