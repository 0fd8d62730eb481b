#pragma once

// Re-entrant tokenizer over narrow text: the caller keeps the position, so
// several walks (and several threads) never share hidden state.
// Pass the text on the first call and null afterwards; delimiters found are
// overwritten with a terminating zero.
char* StrTokR(char* text, const char* delimiters, char** position);
