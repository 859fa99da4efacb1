/*
 * Turns token kinds and buffer positions into text. One constant table, indexed by kind, supplies
 * both names of a kind, and the text functions fall back on its display names when a token has no
 * usable bytes of its own. Views returned here point either into the scanned buffer or at string
 * literals, so only the former depend on the buffer's lifetime. Comparison works on the resulting
 * text and ignores kind and position.
 */
#include "lexer/t_token.h"

#include <array>
#include <cstdint>

namespace {

// Both members view string literals, which last for the whole program, so a name can be handed out
// as a view without copying. A row's place in the table is its kind's number; the numbers in the
// row comments are not checked by anything, so a row inserted in the middle shifts the names of
// all later kinds.
struct KindInfo {
    std::string_view constant;
    std::string_view display;
};

// Indexed by kind.
constexpr KindInfo kKinds[] = {
    {"TOK_INVALID", "INVALID"},              // 0
    {"TOK_ID", "Identifier"},                // 1
    {"TOK_END_KW", "End"},                   // 2
    {"TOK_FUNCTION_KW", "Function"},         // 3
    {"TOK_ENDFUNCTION_KW", "End Function"},  // 4
    {"TOK_METHOD_KW", "Method"},             // 5
    {"TOK_ENDMETHOD_KW", "End Method"},      // 6
    {"TOK_TYPE_KW", "Type"},                 // 7
    {"TOK_EXTENDS_KW", "Extends"},           // 8
    {"TOK_ABSTRACT_KW", "Abstract"},         // 9
    {"TOK_FINAL_KW", "Final"},               // 10
    {"TOK_NODEBUG_KW", "No Debug"},          // 11
    {"TOK_ENDTYPE_KW", "End Type"},          // 12
    {"TOK_EXTERN_KW", "Extern"},             // 13
    {"TOK_ENDEXTERN_KW", "End Extern"},      // 14
    {"TOK_REM_KW", "Rem"},                   // 15
    {"TOK_ENDREM_KW", "End Rem"},            // 16
    {"TOK_FLOAT_KW", "Float"},               // 17
    {"TOK_DOUBLE_KW", "Double"},             // 18
    {"TOK_BYTE_KW", "Byte"},                 // 19
    {"TOK_SHORT_KW", "Short"},               // 20
    {"TOK_INT_KW", "Int"},                   // 21
    {"TOK_LONG_KW", "Long"},                 // 22
    {"TOK_STRING_KW", "String"},             // 23
    {"TOK_OBJECT_KW", "Object"},             // 24
    {"TOK_LOCAL_KW", "Local"},               // 25
    {"TOK_GLOBAL_KW", "Global"},             // 26
    {"TOK_CONST_KW", "Const"},               // 27
    {"TOK_VARPTR_KW", "VarPtr"},             // 28
    {"TOK_PTR_KW", "Ptr"},                   // 29
    {"TOK_VAR_KW", "Var"},                   // 30
    {"TOK_NULL_KW", "Null"},                 // 31
    {"TOK_STRICT_KW", "Strict"},             // 32
    {"TOK_SUPERSTRICT_KW", "SuperStrict"},   // 33
    {"TOK_FRAMEWORK_KW", "Framework"},       // 34
    {"TOK_MODULE_KW", "Module"},             // 35
    {"TOK_MODULEINFO_KW", "ModuleInfo"},     // 36
    {"TOK_IMPORT_KW", "Import"},             // 37
    {"TOK_INCLUDE_KW", "Include"},           // 38
    {"TOK_PRIVATE_KW", "Private"},           // 39
    {"TOK_PUBLIC_KW", "Public"},             // 40
    {"TOK_OR_KW", "Or"},                     // 41
    {"TOK_AND_KW", "And"},                   // 42
    {"TOK_SHR_KW", "Shr"},                   // 43
    {"TOK_SHL_KW", "Shl"},                   // 44
    {"TOK_SAR_KW", "Sar"},                   // 45
    {"TOK_MOD_KW", "Mod"},                   // 46
    {"TOK_NOT_KW", "Not"},                   // 47
    {"TOK_WHILE_KW", "While"},               // 48
    {"TOK_WEND_KW", "Wend"},                 // 49
    {"TOK_ENDWHILE_KW", "End While"},        // 50
    {"TOK_FOR_KW", "For"},                   // 51
    {"TOK_NEXT_KW", "Next"},                 // 52
    {"TOK_UNTIL_KW", "Until"},               // 53
    {"TOK_TO_KW", "To"},                     // 54
    {"TOK_EACHIN_KW", "EachIn"},             // 55
    {"TOK_REPEAT_KW", "Repeat"},             // 56
    {"TOK_FOREVER_KW", "Forever"},           // 57
    {"TOK_IF_KW", "If"},                     // 58
    {"TOK_ENDIF_KW", "End If"},              // 59
    {"TOK_ELSE_KW", "Else"},                 // 60
    {"TOK_ELSEIF_KW", "Else If"},            // 61
    {"TOK_THEN_KW", "Then"},                 // 62
    {"TOK_SELECT_KW", "Select"},             // 63
    {"TOK_CASE_KW", "Case"},                 // 64
    {"TOK_DEFAULT_KW", "Default"},           // 65
    {"TOK_ENDSELECT_KW", "End Select"},      // 66
    {"TOK_SELF_KW", "Self"},                 // 67
    {"TOK_SUPER_KW", "Super"},               // 68
    {"TOK_PI_KW", "Pi"},                     // 69
    {"TOK_NEW_KW", "New"},                   // 70
    {"TOK_PROTOCOL_KW", "Protocol"},         // 71
    {"TOK_ENDPROTOCOL_KW", "End Protocol"},  // 72
    {"TOK_AUTO_KW", "Auto"},                 // 73
    {"TOK_IMPLEMENTS_KW", "Implements"},     // 74
    {"TOK_COLON", ":"},                      // 75
    {"TOK_QUESTION", "?"},                   // 76
    {"TOK_BANG", "!"},                       // 77
    {"TOK_HASH", "#"},                       // 78
    {"TOK_DOT", "."},                        // 79
    {"TOK_DOUBLEDOT", ".."},                 // 80
    {"TOK_TRIPLEDOT", "..."},                // 81
    {"TOK_AT", "@"},                         // 82
    {"TOK_DOUBLEAT", "@@"},                  // 83
    {"TOK_DOLLAR", "$"},                     // 84
    {"TOK_PERCENT", "%"},                    // 85
    {"TOK_SINGLEQUOTE", "'"},                // 86
    {"TOK_OPENPAREN", "("},                  // 87
    {"TOK_CLOSEPAREN", ")"},                 // 88
    {"TOK_OPENBRACKET", "["},                // 89
    {"TOK_CLOSEBRACKET", "]"},               // 90
    {"TOK_OPENCURL", "{"},                   // 91
    {"TOK_CLOSECURL", "}"},                  // 92
    {"TOK_GREATERTHAN", ">"},                // 93
    {"TOK_LESSTHAN", "<"},                   // 94
    {"TOK_EQUALS", "="},                     // 95
    {"TOK_MINUS", "-"},                      // 96
    {"TOK_PLUS", "+"},                       // 97
    {"TOK_ASTERISK", "*"},                   // 98
    {"TOK_CARET", "^"},                      // 99
    {"TOK_TILDE", "~"},                      // 100
    {"TOK_GRAVE", "`"},                      // 101
    {"TOK_BACKSLASH", "\\"},                 // 102
    {"TOK_SLASH", "/"},                      // 103
    {"TOK_COMMA", ","},                      // 104
    {"TOK_SEMICOLON", ";"},                  // 105
    {"TOK_PIPE", "|"},                       // 106
    {"TOK_AMPERSAND", "&"},                  // 107
    {"TOK_NEWLINE", "\\n"},                  // 108
    {"TOK_ASSIGN_ADD", ":+"},                // 109
    {"TOK_ASSIGN_SUBTRACT", ":-"},           // 110
    {"TOK_ASSIGN_DIVIDE", ":/"},             // 111
    {"TOK_ASSIGN_MULTIPLY", ":*"},           // 112
    {"TOK_ASSIGN_POWER", ":^"},              // 113
    {"TOK_ASSIGN_SHL", ":Shl"},              // 114
    {"TOK_ASSIGN_SHR", ":Shr"},              // 115
    {"TOK_ASSIGN_SAR", ":Sar"},              // 116
    {"TOK_ASSIGN_MOD", ":Mod"},              // 117
    {"TOK_ASSIGN_XOR", ":~"},                // 118
    {"TOK_ASSIGN_AND", ":&"},                // 119
    {"TOK_ASSIGN_OR", ":|"},                 // 120
    {"TOK_ASSIGN_AUTO", ":="},               // 121
    {"TOK_DOUBLEMINUS", "--"},               // 122
    {"TOK_DOUBLEPLUS", "++"},                // 123
    {"TOK_NUMBER_LIT", "Number Literal"},    // 124
    {"TOK_HEX_LIT", "Hex Literal"},          // 125
    {"TOK_BIN_LIT", "Bin Literal"},          // 126
    {"TOK_STRING_LIT", "String Literal"},    // 127
    {"TOK_LINE_COMMENT", "Line Comment"},    // 128
    {"TOK_BLOCK_COMMENT", "Block Comment"},  // 129
    {"TOK_EOF", "<EOF>"},                    // 130
    {"TOK_TRUE_KW", "True"},                 // 131
    {"TOK_FALSE_KW", "False"},               // 132
    {"TOK_TRY_KW", "Try"},                   // 133
    {"TOK_CATCH_KW", "Catch"},               // 134
    {"TOK_FINALLY_KW", "Finally"},           // 135
    {"TOK_ENDTRY_KW", "End Try"},            // 136
};

// The array takes its size from its rows, so a row missing or added without a matching change of
// the count stops the build. That also makes the comparisons with kTokenKindCount below valid
// bounds for the table. Two swapped rows would still pass.
static_assert(std::size(kKinds) == kTokenKindCount);

}  // namespace

// A number outside the table, such as 200, is answered with the row of TokenKind::Invalid, so a
// caller gets a printable name for it and no read goes past the last row, 136.
std::string_view TToken::KindName(TokenKind kind) {
    if (KindIndex(kind) >= kTokenKindCount) return kKinds[KindIndex(TokenKind::Invalid)].display;
    return kKinds[KindIndex(kind)].display;
}

std::string_view TToken::KindConstantName(TokenKind kind) {
    // Unlike KindName, this keeps the two cases apart: TokenKind::Invalid gives "TOK_INVALID",
    // while a number that is no kind gives the empty view.
    if (KindIndex(kind) >= kTokenKindCount) return {};
    return kKinds[KindIndex(kind)].constant;
}

// Copies what TextViewOf finds, so the result stays valid after the buffer is gone.
std::string TToken::TextOf(TokenKind kind, const char* from, const char* to) {
    return std::string(TextViewOf(kind, from, to));
}

// The order of the tests matters. An invalid kind wins even when positions are given, and absent
// positions are ruled out before the pointers are compared or subtracted. TToken::ToString repeats
// the ordinary case inline, so a change to these rules has to be made there too.
std::string_view TToken::TextViewOf(TokenKind kind, const char* from, const char* to) {
    if (kind == TokenKind::Invalid) return KindName(TokenKind::Invalid);
    // A newline token reads as its display name, a backslash and an n, even when its positions
    // point at a real line feed.
    if (!from || !to || kind == TokenKind::Newline || kind == TokenKind::Eof) return KindName(kind);
    // A Rem block with less than two bytes of body has its end before its start.
    if (to <= from) return {};
    // The difference is positive here; a negative one would turn into a huge size_t. A token from
    // offset 10 to offset 14 gives the four bytes 10 to 13.
    return std::string_view(from, size_t(to - from));
}

// Two tokens with the same text compare as 0 even when their kinds or places differ, which
// operator== tells apart. Tokens without bytes take part with their display names, so any two
// TokenKind::Eof tokens are equal here.
int TToken::Compare(const TToken& other) const {
    const int order = ToString().compare(other.ToString());
    // The library promises only the sign of its result, so it is reduced to one unit: 7 becomes 1
    // - 0 = 1 and -3 becomes 0 - 1 = -1. "End" against "EndIf" gives -1, as a prefix sorts first.
    return (order > 0) - (order < 0);
}

std::string TToken::PositionString() const {
    std::string text(1, '[');
    text += std::to_string(line);
    text += ':';
    text += std::to_string(column);
    text += ']';
    return text;
}
