// Recursive-descent parser for the Oracle statements the translation understands.

#include "ast.h"
#include "errors.h"
#include "tokenizer.h"

#include <QSet>

namespace db::sql {

// An unquoted part is folded to upper case and a quoted one keeps its spelling: emp gives EMP,
// "emp" gives emp. parts and quoted run in parallel, so code that adds a part must add its flag
// too.
QString Name::canonical(int index) const {
    return quoted.at(index) ? parts.at(index) : parts.at(index).toUpper();
}

// Folds each part by its own flag: scott."Emp" becomes SCOTT.Emp. The quotes are not put back.
QString Name::joined() const {
    QStringList out;
    for (int i = 0; i < parts.size(); ++i)
        out << canonical(i);
    return out.join(u'.');
}

namespace {

// Since this never returns, callers need no return or break after it; primary ends switch cases
// with it.
[[noreturn]] void fail(const char* message) {
    throw DatabaseError(QString::fromLatin1(message));
}

// Words that cannot serve as an unquoted name or alias. This is what stops FROM emp WHERE from
// reading WHERE as an alias of emp. CONNECT is listed though no rule reads it, so FROM emp CONNECT
// BY ends in ORA-00933 instead of renaming the table. Entries must be upper case, because
// isReserved folds the token before looking it up. Words such as FIRST, LAST and ROLE are left out
// and stay usable as names.
const QSet<QString>& reservedWords() {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),  QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),   QStringLiteral("HAVING"),    QStringLiteral("ORDER"),
        QStringLiteral("UNION"),   QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),
        QStringLiteral("AND"),     QStringLiteral("OR"),        QStringLiteral("NOT"),
        QStringLiteral("IN"),      QStringLiteral("IS"),        QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("THEN"),      QStringLiteral("ELSE"),
        QStringLiteral("END"),     QStringLiteral("WHEN"),      QStringLiteral("AS"),
        QStringLiteral("ON"),      QStringLiteral("JOIN"),      QStringLiteral("BY"),
        QStringLiteral("ASC"),     QStringLiteral("DESC"),      QStringLiteral("DISTINCT"),
        QStringLiteral("ALL"),     QStringLiteral("INTO"),      QStringLiteral("VALUES"),
        QStringLiteral("SET"),     QStringLiteral("INNER"),     QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),   QStringLiteral("FULL"),      QStringLiteral("CROSS"),
        QStringLiteral("OUTER"),   QStringLiteral("NULLS"),     QStringLiteral("ESCAPE"),
        QStringLiteral("CONNECT"), QStringLiteral("START"),     QStringLiteral("FOR"),
        QStringLiteral("UNIQUE"),  QStringLiteral("EXCEPT"),    QStringLiteral("USING"),
        QStringLiteral("NATURAL"), QStringLiteral("WITH"),      QStringLiteral("IDENTIFIED"),
        QStringLiteral("EXISTS"),  QStringLiteral("CASE"),      QStringLiteral("NULL"),
        QStringLiteral("PRIOR"),   QStringLiteral("ANY"),       QStringLiteral("SOME"),
    };
    return words;
}

// Nesting (and operator chains) deeper than this is refused, so that no statement can
// exhaust the stack of the parser or of the printer.
constexpr int kMaxDepth = 400;

// Walks the token list once, without backtracking; choices are made by looking at most two tokens
// past the current one. Statements call select and expr, and expr descends one method per
// precedence level, loosest first: OR, AND, NOT, comparison, additive, multiplicative, sign,
// primary. An object parses one statement, and a failure leaves by exception with the cursor and
// depth as they were.
class Parser {
public:
    // Keeps a reference to the text, which must outlive the parser.
    explicit Parser(const QString& text) : text_(text), tokens_(tokenize(text)) {}

    // Reads one statement with at most one semicolon after it. The check for the end token is what
    // refuses leftovers that no rule consumed, such as a second statement.
    Statement statement() {
        Statement st = statementBody();
        accept(";");
        if (peek().kind != TokenKind::End)
            fail("ORA-00933: SQL command not properly ended");
        return st;
    }

private:
    // Looking past the end gives the last token again, so lookahead needs no bounds check of its
    // own.
    const Token& peek(int ahead = 0) const {
        const size_t i = std::min(pos_ + static_cast<size_t>(ahead), tokens_.size() - 1);
        return tokens_[i];
    }
    // The cursor stops on the last token instead of running off the list. The returned reference
    // stays valid after later calls, because the token list is not changed once built; callers
    // rely on this when they read a token after taking it.
    const Token& take() {
        const Token& t = tokens_[pos_];
        if (pos_ + 1 < tokens_.size())
            ++pos_;
        return t;
    }
    // Consumes the token only on a match, so alternatives can be tried one after another.
    bool accept(const char* symbol) {
        if (peek().isSymbol(symbol)) {
            take();
            return true;
        }
        return false;
    }
    bool acceptWord(const char* word) {
        if (peek().isWord(word)) {
            take();
            return true;
        }
        return false;
    }
    void expect(const char* symbol, const char* message) {
        if (!accept(symbol))
            fail(message);
    }
    void expectWord(const char* word, const char* message) {
        if (!acceptWord(word))
            fail(message);
    }
    // Only unquoted identifiers can be reserved: "ORDER" in quotes is an ordinary name.
    bool isReserved(const Token& t) const {
        return t.kind == TokenKind::Identifier && reservedWords().contains(t.text.toUpper());
    }
    bool isNameToken(const Token& t) const {
        return (t.kind == TokenKind::Identifier && !isReserved(t)) ||
               t.kind == TokenKind::QuotedIdentifier;
    }

    // Reads a dotted name. Only the first part must not be reserved; after a dot no keyword can be
    // meant, so t.SET passes where SET alone is refused.
    Name name() {
        Name n;
        for (;;) {
            const Token& t = peek();
            const bool first = n.parts.isEmpty();
            if (first ? !isNameToken(t)
                      : (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier))
                fail("ORA-00903: invalid table name");
            take();
            n.parts << t.text;
            n.quoted.push_back(t.kind == TokenKind::QuotedIdentifier);
            if (!peek().isSymbol("."))
                return n;
            take();
        }
    }

    // Takes the next token as an alias if it can be a name. Clauses that may follow start with
    // reserved words or symbols, so they are left for the caller. Without an alias both output
    // arguments stay untouched.
    bool optionalAlias(QString& alias, bool& quoted, bool allowAs) {
        if (allowAs)
            acceptWord("AS");
        const Token& t = peek();
        if (isNameToken(t)) {
            take();
            alias = t.text;
            quoted = t.kind == TokenKind::QuotedIdentifier;
            return true;
        }
        return false;
    }

    // ---- statements ----

    Statement statementBody() {
        // t goes on naming the statement's first token after take() has moved the cursor, so the
        // branches below all test the same word.
        const Token& t = peek();
        Statement st;
        if (t.isWord("SELECT") || t.isSymbol("(")) {
            st.kind = StatementKind::Select;
            st.select = select();
        } else if (t.isWord("INSERT")) {
            take();
            expectWord("INTO", "ORA-00925: missing INTO keyword");
            st.kind = StatementKind::Insert;
            tableTarget(st.target);
            // A parenthesis after the table opens either a column list or the query itself. In
            // INSERT INTO t (SELECT ...) it must stay unread, because selectCore consumes it as
            // part of the query.
            if (peek().isSymbol("(") && !peek(1).isWord("SELECT")) {
                take();
                do {
                    st.columns.push_back(name());
                } while (accept(","));
                expect(")", "ORA-00907: missing right parenthesis");
            }
            if (acceptWord("VALUES")) {
                expect("(", "ORA-00936: missing expression");
                do {
                    st.values.push_back(expr());
                } while (accept(","));
                expect(")", "ORA-00907: missing right parenthesis");
            } else if (peek().isWord("SELECT") || peek().isSymbol("(")) {
                st.select = select();
            } else {
                fail("ORA-00926: missing VALUES keyword");
            }
        } else if (t.isWord("UPDATE")) {
            take();
            st.kind = StatementKind::Update;
            tableTarget(st.target);
            expectWord("SET", "ORA-00971: missing SET keyword");
            do {
                // Each assignment sets one column. expr() stops at a comma, which is how the loop
                // finds the next assignment.
                Assignment a;
                a.column = name();
                expect("=", "ORA-00927: missing equal sign");
                a.value = expr();
                st.assignments.push_back(std::move(a));
            } while (accept(","));
            if (acceptWord("WHERE"))
                st.where = expr();
        } else if (t.isWord("DELETE")) {
            take();
            // FROM is optional here: DELETE emp WHERE ... is read the same way as DELETE FROM emp
            // WHERE ...
            acceptWord("FROM");
            st.kind = StatementKind::Delete;
            tableTarget(st.target);
            if (acceptWord("WHERE"))
                st.where = expr();
        } else if (t.isWord("BEGIN")) {
            take();
            st.kind = StatementKind::Block;
            // Each statement in the body needs its own semicolon, the last one before END
            // included. The semicolon after END is not read here but by statement(). BEGIN END
            // gives an empty body.
            while (!peek().isWord("END")) {
                if (peek().kind == TokenKind::End)
                    fail("ORA-06550: PLS-00103: Encountered the symbol \"end-of-file\"");
                st.body.push_back(blockStatement());
                expect(";", "ORA-06550: PLS-00103: Encountered an unexpected symbol");
            }
            take();
        } else if (t.isWord("SET") && peek(1).isWord("ROLE")) {
            take();
            take();
            st.kind = StatementKind::SetRole;
            if (!isNameToken(peek()))
                fail("ORA-01919: role does not exist");
            st.role = Name{{take().text}, {false}}.canonical(0);
            if (acceptWord("IDENTIFIED")) {
                expectWord("BY", "ORA-00924: missing BY keyword");
                // The password token is taken whatever its kind and checked afterwards, so
                // reserved words are accepted as passwords too.
                const Token& pw = take();
                if (pw.kind != TokenKind::Identifier && pw.kind != TokenKind::QuotedIdentifier &&
                    pw.kind != TokenKind::Number)
                    fail("ORA-00988: missing or invalid password(s)");
                // Passwords keep their letter case, quoted or not, as in current Oracle releases.
                st.password = pw.text;
                // A password may begin with digits ("9ABC"), which tokenize as a number
                // followed by a word written against it.
                int end = pw.position + static_cast<int>(pw.text.size());
                // Position decides whether a token belongs to the password. For 9ABC at position
                // 30, the number 9 ends at 31 and ABC starts at 31, so they are joined; in 9 ABC
                // the word starts at 32 and is left over, which statement() refuses. end moves on
                // with each piece so that further ones can follow.
                while (pw.kind == TokenKind::Number &&
                       (peek().kind == TokenKind::Identifier || peek().kind == TokenKind::Number) &&
                       peek().position == end) {
                    const Token& rest = take();
                    st.password += rest.text;
                    end = rest.position + static_cast<int>(rest.text.size());
                }
            }
        } else if (t.isWord("COMMIT") || t.isWord("ROLLBACK")) {
            take();
            acceptWord("WORK");
            // Transaction words become a statement with nothing to run. Only the optional WORK is
            // read, so ROLLBACK TO a savepoint fails on the leftover words.
            st.kind = StatementKind::Nothing;
        } else if (t.isWord("CREATE") || t.isWord("DROP") || t.isWord("ALTER")) {
            // Definitions go to the database as written; SQLite's own statements (PRAGMA,
            // ATTACH, VACUUM, ...) are not Oracle's and are refused below.
            st.kind = StatementKind::Passthrough;
            // The whole text is kept, a trailing semicolon included, and nothing after the first
            // word is checked here.
            st.text = text_;
            // Jumping to the last token lets the end check in statement() succeed although the
            // definition was not parsed.
            pos_ = tokens_.size() - 1;
        } else {
            fail("ORA-00900: invalid SQL statement");
        }
        return st;
    }

    // Reads one statement of a BEGIN ... END body without its semicolon, which the caller expects.
    // Queries, changes and transaction words go back to statementBody; NULL does nothing; what
    // remains must be a procedure call.
    Statement blockStatement() {
        const Token& t = peek();
        if (t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE") || t.isWord("SELECT"))
            return statementBody();
        Statement st;
        if (acceptWord("NULL")) {
            st.kind = StatementKind::Nothing;
            return st;
        }
        if (t.isWord("COMMIT") || t.isWord("ROLLBACK"))
            return statementBody();
        if (!isNameToken(t))
            fail("ORA-06550: PLS-00103: Encountered an unexpected symbol");
        st.kind = StatementKind::Call;
        // A call is read with the expression rules: pkg.proc(1) comes back as a Function and a
        // bare proc, without parentheses, as a Column. Other things that start with a name, such
        // as pkg.* or a CAST, are refused by the kind check.
        st.call = primary();
        if (st.call->kind != ExprKind::Function && st.call->kind != ExprKind::Column)
            fail("ORA-06550: PLS-00221: not a procedure or is undefined");
        return st;
    }

    // The target of INSERT, UPDATE or DELETE: a name and perhaps an alias, which may not be
    // introduced by AS.
    void tableTarget(TableRef& ref) {
        ref.name = name();
        if (!peek().isWord("SET") && !peek().isWord("WHERE") && !peek().isWord("VALUES"))
            optionalAlias(ref.alias, ref.aliasQuoted, false);
    }

    // ---- queries ----

    SelectPtr select() {
        // Subqueries recurse through here, so each one counts as a level of the nesting limit
        // until its end.
        if (++depth_ > kMaxDepth)
            fail("ORA-01000: statement too deeply nested");
        // Set operations are kept as a flat list in the order written: operators[i] stands between
        // cores[i] and cores[i + 1], so there is always one operator fewer than cores. For a UNION
        // b MINUS c the cores are a, b, c and the operators UNION, EXCEPT.
        auto s = std::make_unique<Select>();
        s->cores.push_back(selectCore());
        for (;;) {
            if (acceptWord("UNION")) {
                s->operators << (acceptWord("ALL") ? QStringLiteral("UNION ALL")
                                                   : QStringLiteral("UNION"));
            } else if (acceptWord("INTERSECT")) {
                s->operators << QStringLiteral("INTERSECT");
            } else if (acceptWord("MINUS") || acceptWord("EXCEPT")) {
                // MINUS is stored under the name SQLite uses for it.
                s->operators << QStringLiteral("EXCEPT");
            } else {
                break;
            }
            s->cores.push_back(selectCore());
        }
        // ORDER BY is read after the last core, so it sorts the combined result. To sort a single
        // operand it must stand inside that operand's parentheses.
        if (acceptWord("ORDER")) {
            expectWord("BY", "ORA-00924: missing BY keyword");
            do {
                OrderItem item;
                item.expr = expr();
                if (acceptWord("DESC"))
                    item.descending = true;
                else
                    acceptWord("ASC");
                // nulls becomes 1 for NULLS FIRST and 2 for NULLS LAST, and keeps its initial
                // value when neither is written.
                if (acceptWord("NULLS")) {
                    if (acceptWord("FIRST"))
                        item.nulls = 1;
                    else if (acceptWord("LAST"))
                        item.nulls = 2;
                    else
                        fail("ORA-00933: SQL command not properly ended");
                }
                s->orderBy.push_back(std::move(item));
            } while (accept(","));
        }
        --depth_;
        return s;
    }

    // Reads one operand of a set operation, up to and including HAVING. ORDER BY is left to
    // select().
    SelectCore selectCore() {
        if (accept("(")) {
            // A parenthesised query as an operand: keep it as a derived table.
            SelectCore core;
            // The operand is rewritten as SELECT * FROM (query). Its own set operators and ORDER
            // BY thus stay inside the derived table and do not mix with those outside.
            SelectItem item;
            item.expr = std::make_unique<Expr>();
            item.expr->kind = ExprKind::Star;
            core.items.push_back(std::move(item));
            TableRef ref;
            ref.select = select();
            expect(")", "ORA-00907: missing right parenthesis");
            core.from.push_back(std::move(ref));
            return core;
        }
        expectWord("SELECT", "ORA-00928: missing SELECT keyword");
        SelectCore core;
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            core.distinct = true;
        else
            acceptWord("ALL");
        do {
            core.items.push_back(selectItem());
        } while (accept(","));
        expectWord("FROM", "ORA-00923: FROM keyword not found where expected");
        // from is one flat list. The first item counts as a comma item, and each later one records
        // how it joins what stands before it: a, b LEFT JOIN c gives Comma, Comma, Left.
        core.from.push_back(tableRef(JoinKind::Comma));
        for (;;) {
            if (accept(",")) {
                core.from.push_back(tableRef(JoinKind::Comma));
                continue;
            }
            JoinKind kind;
            if (acceptWord("INNER")) {
                expectWord("JOIN", "ORA-00905: missing keyword");
                kind = JoinKind::Inner;
            } else if (acceptWord("JOIN"))
                kind = JoinKind::Inner;
            else if (acceptWord("LEFT"))
                kind = JoinKind::Left;
            else if (acceptWord("RIGHT"))
                kind = JoinKind::Right;
            else if (acceptWord("FULL"))
                kind = JoinKind::Full;
            else if (acceptWord("CROSS"))
                kind = JoinKind::Cross;
            else
                break;
            // OUTER is optional and changes nothing, but only these three kinds may carry it.
            if (kind == JoinKind::Left || kind == JoinKind::Right || kind == JoinKind::Full)
                acceptWord("OUTER");
            // For inner joins the word JOIN was already consumed above, whether written alone or
            // after INNER.
            if (kind != JoinKind::Inner)
                expectWord("JOIN", "ORA-00905: missing keyword");
            TableRef ref = tableRef(kind);
            // Every join except CROSS must have an ON condition, so JOIN ... USING ends in the
            // missing keyword error.
            if (kind != JoinKind::Cross) {
                expectWord("ON", "ORA-00905: missing keyword");
                ref.on = expr();
            }
            core.from.push_back(std::move(ref));
        }
        if (acceptWord("WHERE"))
            core.where = expr();
        if (acceptWord("GROUP")) {
            expectWord("BY", "ORA-00924: missing BY keyword");
            do {
                core.groupBy.push_back(expr());
            } while (accept(","));
        }
        if (acceptWord("HAVING"))
            core.having = expr();
        return core;
    }

    // A lone * is caught before expr(), which would refuse it as a missing expression. The form
    // t.* does go through expr() and comes back from primary as a Star with a name.
    SelectItem selectItem() {
        SelectItem item;
        if (peek().isSymbol("*")) {
            take();
            item.expr = std::make_unique<Expr>();
            item.expr->kind = ExprKind::Star;
            return item;
        }
        item.expr = expr();
        optionalAlias(item.alias, item.aliasQuoted, true);
        return item;
    }

    // A parenthesis in FROM must hold a query; a parenthesised join is refused with ORA-00928. The
    // ON condition is not read here but by selectCore.
    TableRef tableRef(JoinKind kind) {
        TableRef ref;
        ref.join = kind;
        if (accept("(")) {
            ref.select = select();
            expect(")", "ORA-00907: missing right parenthesis");
        } else {
            ref.name = name();
        }
        optionalAlias(ref.alias, ref.aliasQuoted, true);
        return ref;
    }

    // ---- expressions ----

    void deeper() {
        // Adds a level without giving it back. The operator loops call it once per pass and
        // restore the depth they saved when the chain ends, because each operator makes the left
        // side of the tree one level deeper.
        if (++depth_ > kMaxDepth)
            fail("ORA-01000: statement too deeply nested");
    }

    ExprPtr make(ExprKind kind, QString text = {}) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->text = std::move(text);
        return e;
    }

    ExprPtr binary(QString op, ExprPtr left, ExprPtr right) {
        auto e = make(ExprKind::Binary, std::move(op));
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        return e;
    }

    // Entry point for a complete expression, used wherever parentheses, lists or clauses start a
    // fresh one.
    ExprPtr expr() {
        if (++depth_ > kMaxDepth)
            fail("ORA-01000: statement too deeply nested");
        const int start = peek().position;
        ExprPtr e = orExpr();
        // The source text runs from the first token to the start of the token that ended the
        // expression. In SELECT a + 1 , b the a is at 7 and the comma at 13, so six characters are
        // cut out and trimmed to "a + 1". Only nodes returned by expr() get a source here;
        // operands read by the lower levels do not.
        e->source = text_.mid(start, peek().position - start).trimmed();
        --depth_;
        return e;
    }

    // Chains group to the left: a OR b OR c becomes OR(OR(a, b), c). The depth rises by two on the
    // way and drops back at the end.
    ExprPtr orExpr() {
        ExprPtr left = andExpr();
        const int depth = depth_;
        while (acceptWord("OR")) {
            deeper();
            left = binary(QStringLiteral("OR"), std::move(left), andExpr());
        }
        depth_ = depth;
        return left;
    }

    // Binds tighter than OR because its operands are read one level further down: a OR b AND c
    // becomes OR(a, AND(b, c)).
    ExprPtr andExpr() {
        ExprPtr left = notExpr();
        const int depth = depth_;
        while (acceptWord("AND")) {
            deeper();
            left = binary(QStringLiteral("AND"), std::move(left), notExpr());
        }
        depth_ = depth;
        return left;
    }

    // NOT takes a whole comparison as its operand, so NOT a = b means NOT (a = b). The NOT in a
    // NOT IN (...) follows an operand and is read by comparison() instead.
    ExprPtr notExpr() {
        if (acceptWord("NOT")) {
            if (++depth_ > kMaxDepth)
                fail("ORA-01000: statement too deeply nested");
            auto e = make(ExprKind::Unary, QStringLiteral("NOT"));
            e->args.push_back(notExpr());
            --depth_;
            return e;
        }
        return comparison();
    }

    // Reads at most one comparison. There is no loop, so in a = b = c the second sign is left over
    // for the caller to refuse.
    ExprPtr comparison() {
        ExprPtr left = additive();
        if (acceptWord("IS")) {
            auto e = make(ExprKind::IsNull);
            e->negated = acceptWord("NOT");
            expectWord("NULL", "ORA-00908: missing NULL keyword");
            e->args.push_back(std::move(left));
            return e;
        }
        // Read ahead of the operator it belongs to. Only IN, BETWEEN and LIKE may follow; anything
        // else is refused once these have been tried.
        const bool negated = acceptWord("NOT");
        if (acceptWord("IN")) {
            expect("(", "ORA-00906: missing left parenthesis");
            ExprPtr e;
            if (peek().isWord("SELECT")) {
                e = make(ExprKind::InSelect);
                e->select = select();
            } else {
                e = make(ExprKind::InList);
                // Holds the first place for the tested operand, filled in once the list is read.
                // In both forms of IN args[0] is that operand; the list values follow it, while a
                // query is kept in select.
                e->args.push_back(nullptr);
                do {
                    e->args.push_back(expr());
                } while (accept(","));
            }
            expect(")", "ORA-00907: missing right parenthesis");
            if (e->kind == ExprKind::InList)
                e->args[0] = std::move(left);
            else
                e->args.push_back(std::move(left));
            e->negated = negated;
            return e;
        }
        if (acceptWord("BETWEEN")) {
            auto e = make(ExprKind::Between);
            e->negated = negated;
            e->args.push_back(std::move(left));
            // The bounds are read as additive expressions so that they stop at AND. In x BETWEEN 1
            // AND 5 AND y = 2 the first AND separates the bounds and the second goes back to
            // andExpr. The arguments are the operand, the lower and the upper bound.
            e->args.push_back(additive());
            expectWord("AND", "ORA-00905: missing keyword");
            e->args.push_back(additive());
            return e;
        }
        if (acceptWord("LIKE")) {
            auto e = make(ExprKind::Like);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            // A third argument is present only when ESCAPE was written.
            if (acceptWord("ESCAPE"))
                e->args.push_back(additive());
            return e;
        }
        if (negated)
            fail("ORA-00920: invalid relational operator");
        static const char* const ops[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
        for (const char* op : ops) {
            if (accept(op)) {
                QString o = QString::fromLatin1(op);
                // The three spellings of "not equal" are stored as one, so later code need only
                // know <>.
                if (o == u"!=" || o == u"^=")
                    o = QStringLiteral("<>");
                return binary(o, std::move(left), additive());
            }
        }
        return left;
    }

    // Reads +, - and || at one level, from left to right. The depth check also runs on the pass
    // that finds no operator, so even a single operand needs one level to spare.
    ExprPtr additive() {
        ExprPtr left = multiplicative();
        const int depth = depth_;
        for (;;) {
            deeper();
            if (accept("||")) {
                ExprPtr right = multiplicative();
                // Consecutive || share one node: a || b || c is a Concat with three arguments. An
                // operator in between starts a new one, and a parenthesised (a || b) stays a
                // single argument, since its kind is Paren.
                if (left->kind != ExprKind::Concat) {
                    auto c = make(ExprKind::Concat);
                    c->args.push_back(std::move(left));
                    left = std::move(c);
                }
                left->args.push_back(std::move(right));
            } else if (peek().isSymbol("+") || peek().isSymbol("-")) {
                QString op = take().text;
                left = binary(op, std::move(left), multiplicative());
            } else {
                depth_ = depth;
                return left;
            }
        }
    }

    ExprPtr multiplicative() {
        ExprPtr left = unary();
        const int depth = depth_;
        while (peek().isSymbol("*") || peek().isSymbol("/")) {
            deeper();
            QString op = take().text;
            left = binary(op, std::move(left), unary());
        }
        depth_ = depth;
        return left;
    }

    // A sign binds tighter than * and /, so -a * b is (-a) * b. Signs may repeat, and each one
    // recurses and counts as a level.
    ExprPtr unary() {
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            if (++depth_ > kMaxDepth)
                fail("ORA-01000: statement too deeply nested");
            auto e = make(ExprKind::Unary, take().text);
            e->args.push_back(unary());
            --depth_;
            return e;
        }
        return primary();
    }

    ExprPtr primary() {
        const Token& t = peek();
        switch (t.kind) {
        case TokenKind::Number:
            return make(ExprKind::Number, take().text);
        case TokenKind::String: {
            const QString s = take().text;
            // Oracle treats an empty string literal as NULL, so it becomes a Null node already
            // here.
            return s.isEmpty() ? make(ExprKind::Null) : make(ExprKind::String, s);
        }
        case TokenKind::Parameter:
            return make(ExprKind::Parameter, take().text);
        case TokenKind::End:
            fail("ORA-00936: missing expression");
        case TokenKind::Symbol:
            if (accept("(")) {
                // Only SELECT directly after the parenthesis makes a subquery. With ((SELECT ...))
                // the outer pair goes through expr() and becomes a Paren around the Subquery.
                if (peek().isWord("SELECT")) {
                    auto e = make(ExprKind::Subquery);
                    e->select = select();
                    expect(")", "ORA-00907: missing right parenthesis");
                    return e;
                }
                std::vector<ExprPtr> list;
                do {
                    list.push_back(expr());
                } while (accept(","));
                expect(")", "ORA-00907: missing right parenthesis");
                // One expression in parentheses is a Paren, which keeps the grouping visible in
                // the tree; several, as in (a, b), form a Tuple.
                auto e = make(list.size() == 1 ? ExprKind::Paren : ExprKind::Tuple);
                e->args = std::move(list);
                return e;
            }
            fail("ORA-00936: missing expression");
        default:
            break;
        }
        // NULL, CASE and EXISTS are reserved, so they must be handled before the name check below
        // refuses them.
        if (t.isWord("NULL")) {
            take();
            return make(ExprKind::Null);
        }
        if (t.isWord("CASE"))
            return caseExpr();
        if (t.isWord("EXISTS")) {
            take();
            expect("(", "ORA-00906: missing left parenthesis");
            auto e = make(ExprKind::Exists);
            e->select = select();
            expect(")", "ORA-00907: missing right parenthesis");
            return e;
        }
        // CAST is not reserved; without a parenthesis after it, it is read as an ordinary name.
        if (t.isWord("CAST") && peek(1).isSymbol("("))
            return castExpr();
        if (!isNameToken(t))
            fail("ORA-00936: missing expression");
        Name n;
        n.parts << take().text;
        n.quoted.push_back(t.kind == TokenKind::QuotedIdentifier);
        while (peek().isSymbol(".")) {
            take();
            if (peek().isSymbol("*")) {
                take();
                auto e = make(ExprKind::Star);
                e->name = std::move(n);
                return e;
            }
            const Token& part = take();
            if (part.kind != TokenKind::Identifier && part.kind != TokenKind::QuotedIdentifier)
                fail("ORA-01747: invalid user.table.column, table.column, or column specification");
            n.parts << part.text;
            n.quoted.push_back(part.kind == TokenKind::QuotedIdentifier);
        }
        // A parenthesis after a name opens an argument list unless it is exactly (+), the outer
        // join mark. All three tokens are compared, so f(+1) remains a function call with a signed
        // argument.
        if (peek().isSymbol("(") && !(peek(1).isSymbol("+") && peek(2).isSymbol(")"))) {
            take();
            auto e = make(ExprKind::Function);
            e->name = std::move(n);
            if (accept(")"))
                return e;
            // The closing parenthesis is checked as well, so only a lone star as in COUNT(*) sets
            // the flag.
            if (peek().isSymbol("*") && peek(1).isSymbol(")")) {
                take();
                take();
                e->star = true;
                return e;
            }
            if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
                e->distinct = true;
            else
                acceptWord("ALL");
            do {
                e->args.push_back(expr());
            } while (accept(","));
            expect(")", "ORA-00907: missing right parenthesis");
            return e;
        }
        // A name without an argument list is always a Column here, whatever it may refer to; the
        // parser resolves no names.
        auto e = make(ExprKind::Column);
        e->name = std::move(n);
        if (peek().isSymbol("(") && peek(1).isSymbol("+") && peek(2).isSymbol(")")) {
            take();
            take();
            take();
            e->outer = true;
        }
        return e;
    }

    // Stores the parts in one list: the operand if any, then a pair for each WHEN and THEN, then
    // the ELSE value if any. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b'. Readers
    // need hasOperand and hasElse to tell where the pairs begin and end.
    ExprPtr caseExpr() {
        take();
        auto e = make(ExprKind::Case);
        if (!peek().isWord("WHEN")) {
            e->hasOperand = true;
            e->args.push_back(expr());
        }
        if (!peek().isWord("WHEN"))
            fail("ORA-00905: missing keyword");
        while (acceptWord("WHEN")) {
            e->args.push_back(expr());
            expectWord("THEN", "ORA-00905: missing keyword");
            e->args.push_back(expr());
        }
        if (acceptWord("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expectWord("END", "ORA-00905: missing keyword");
        return e;
    }

    // Called with the cursor on CAST and the parenthesis already seen, hence two tokens are
    // skipped unchecked.
    ExprPtr castExpr() {
        take();
        take();
        auto e = make(ExprKind::Cast);
        e->args.push_back(expr());
        expectWord("AS", "ORA-00905: missing keyword");
        const Token& type = take();
        if (type.kind != TokenKind::Identifier)
            fail("ORA-00902: invalid datatype");
        // The type is a single word in upper case with its first number as length: varchar2(10)
        // gives VARCHAR2 and 10. A second number after a comma must be there but is not stored.
        e->text = type.text.toUpper();
        if (accept("(")) {
            const Token& len = take();
            if (len.kind != TokenKind::Number)
                fail("ORA-00902: invalid datatype");
            e->length = len.text.toInt();
            if (accept(",") && take().kind != TokenKind::Number)
                fail("ORA-00902: invalid datatype");
            expect(")", "ORA-00907: missing right parenthesis");
        }
        expect(")", "ORA-00907: missing right parenthesis");
        return e;
    }

    // Source of the expression texts and of definitions passed through unparsed.
    const QString& text_;
    std::vector<Token> tokens_;
    // Index of the next token. It only moves forward and never passes the last token.
    size_t pos_ = 0;
    // Current nesting level, shared by queries, expressions and operator chains so that their sum
    // is limited. Each rule that raises it must put it back before returning normally.
    int depth_ = 0;
};

} // namespace

// The parser exists only for this call, so its reference to text cannot outlast the argument.
// Statements the grammar refuses raise DatabaseError with an Oracle message.
Statement parse(const QString& text) {
    return Parser(text).statement();
}

} // namespace db::sql
