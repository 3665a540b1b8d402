/*
 * Splits SQL text into tokens in one pass from left to right, dropping blanks and comments. Each
 * branch of tokenize() recognises a token by its first characters, reads to its end and moves the
 * position past it. The order of the branches matters: comments are tested before '-' and '/' can
 * become symbols. Malformed text raises DatabaseError with Oracle's message, and a final token
 * without text marks the end.
 */
#include "tokenizer.h"

#include "errors.h"

namespace db::sql {

bool Token::isSymbol(const char* symbol) const {
    return kind == TokenKind::Symbol && text == QLatin1String(symbol);
}

// Matches unquoted words in any case; a quoted "select" has another kind and so is not taken for
// the keyword.
bool Token::isWord(const char* word) const {
    return kind == TokenKind::Identifier &&
           text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

namespace {

bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// Digits, '$' and '#' may continue a name but not start one; after a ':' they may also come first.
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Reads a quoted run starting after the opening quote; a doubled quote stands for one.
int readQuoted(const QString& text, int pos, QChar quote, QString& out) {
    // Returns the position just past the closing quote, or -1 when the text ends first. For
    // 'it''s' the doubled quote adds one quote to the output, giving it's.
    const int n = static_cast<int>(text.size());
    while (pos < n) {
        if (text[pos] == quote) {
            if (pos + 1 < n && text[pos + 1] == quote) {
                out += quote;
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        out += text[pos++];
    }
    return -1;
}

} // namespace

std::vector<Token> tokenize(const QString& text) {
    std::vector<Token> tokens;
    const int n = static_cast<int>(text.size());
    int pos = 0;
    while (pos < n) {
        const QChar c = text[pos];
        if (c.isSpace()) {
            ++pos;
            continue;
        }
        if (c == u'-' && pos + 1 < n && text[pos + 1] == u'-') {
            // Stops at the line break, which the blank test then skips; a comment on the last line
            // simply ends with the text.
            while (pos < n && text[pos] != u'\n')
                ++pos;
            continue;
        }
        if (c == u'/' && pos + 1 < n && text[pos + 1] == u'*') {
            const int end = static_cast<int>(text.indexOf(QLatin1String("*/"), pos + 2));
            if (end < 0)
                throw DatabaseError(QStringLiteral("ORA-01742: comment not properly terminated"));
            pos = end + 2;
            continue;
        }
        Token token;
        // Points at the token's first character in the source, including a quote or colon that the
        // token's text leaves out.
        token.position = pos;
        if (isIdentStart(c)) {
            int end = pos + 1;
            while (end < n && isIdentPart(text[end]))
                ++end;
            token.kind = TokenKind::Identifier;
            token.text = text.mid(pos, end - pos);
            pos = end;
        } else if (c.isDigit() || (c == u'.' && pos + 1 < n && text[pos + 1].isDigit())) {
            // For ".5" this loop takes no digits and the decimal point is read by the next step.
            int end = pos;
            while (end < n && text[end].isDigit())
                ++end;
            if (end < n && text[end] == u'.' && !(end + 1 < n && text[end + 1] == u'.')) {
                ++end;
                while (end < n && text[end].isDigit())
                    ++end;
            }
            // The exponent belongs to the number only if a digit follows: "1.5E-3" is one token,
            // while "2em" gives the number 2 and the word em.
            if (end < n && (text[end] == u'e' || text[end] == u'E')) {
                int e = end + 1;
                if (e < n && (text[e] == u'+' || text[e] == u'-'))
                    ++e;
                if (e < n && text[e].isDigit()) {
                    while (e < n && text[e].isDigit())
                        ++e;
                    end = e;
                }
            }
            token.kind = TokenKind::Number;
            token.text = text.mid(pos, end - pos);
            pos = end;
        } else if (c == u'\'') {
            token.kind = TokenKind::String;
            pos = readQuoted(text, pos + 1, c, token.text);
            if (pos < 0)
                throw DatabaseError(
                    QStringLiteral("ORA-01756: quoted string not properly terminated"));
        } else if (c == u'"') {
            token.kind = TokenKind::QuotedIdentifier;
            pos = readQuoted(text, pos + 1, c, token.text);
            if (pos < 0)
                throw DatabaseError(
                    QStringLiteral("ORA-01740: missing double quote in identifier"));
            // An empty quoted name is refused, whereas an empty string literal is a valid token.
            if (token.text.isEmpty())
                throw DatabaseError(QStringLiteral("ORA-01741: illegal zero-length identifier"));
        } else if (c == u':' && pos + 1 < n &&
                   (isIdentPart(text[pos + 1]) || text[pos + 1] == u'"')) {
            // Names may start with a digit, as in ":1". In ":=" the '=' cannot be part of a name,
            // so that pair goes on to the symbols.
            token.kind = TokenKind::Parameter;
            if (text[pos + 1] == u'"') {
                pos = readQuoted(text, pos + 2, u'"', token.text);
                if (pos < 0 || token.text.isEmpty())
                    throw DatabaseError(
                        QStringLiteral("ORA-01740: missing double quote in identifier"));
            } else {
                int end = pos + 1;
                while (end < n && isIdentPart(text[end]))
                    ++end;
                token.text = text.mid(pos + 1, end - pos - 1);
                pos = end;
            }
        } else {
            // Pairs are tried before single characters; otherwise "<=" would become '<' and '='.
            static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", ":="};
            token.kind = TokenKind::Symbol;
            for (const char* sym : twoChar) {
                if (text.mid(pos, 2) == QLatin1String(sym)) {
                    token.text = QLatin1String(sym);
                    break;
                }
            }
            if (token.text.isEmpty()) {
                // '|', '!', '^' and ':' are valid only within the pairs above, so one standing
                // alone raises ORA-00911.
                if (!QStringLiteral("(),.;+-*/=<>%@").contains(c))
                    throw DatabaseError(QStringLiteral("ORA-00911: invalid character"));
                token.text = c;
            }
            pos += static_cast<int>(token.text.size());
        }
        tokens.push_back(std::move(token));
    }
    // Appended for empty text too, so the list has at least one token; its position is the length
    // of the text.
    Token end;
    end.position = n;
    tokens.push_back(end);
    return tokens;
}

} // namespace db::sql
