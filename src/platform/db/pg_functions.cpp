// The ORA_* functions in PostgreSQL's own SQL, with Oracle's semantics: '' is NULL, numbers
// are decimal (numeric), text converts under the session's NLS settings (the settings
// PREFIX.nls_date_format and PREFIX.nls_numeric_characters, the prefix the product gives in
// layer_settings.h), errors read as Oracle's.

#include "connection.h"
#include "errors.h"
#include "layer_settings.h"
#include "pg_driver.h"
#include "server_functions.h"

namespace db {

namespace {

// A raw string, so the backslashes in the regular expressions reach the server as written.
// Functions that read a session setting, directly or through a helper, are STABLE: an IMMUTABLE
// call with constant arguments may be folded into a plan and would then miss a later change of the
// setting. The inline SUBSTR and INSTR and their scan functions must agree where they meet.
// INSTR's short path takes a start and an occurrence from 1 up to but not including 2, because the
// scan truncates both. A NULL start fails that test and reaches the scan, which returns NULL.
const char* const kScript = R"sql(
CREATE SCHEMA IF NOT EXISTS ora;
GRANT USAGE ON SCHEMA ora TO PUBLIC;

CREATE OR REPLACE FUNCTION ora.ora_nls_decimal() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT left(coalesce(nullif(current_setting('@PREFIX@.nls_numeric_characters', true), ''), ',.'), 1)
$$;
CREATE OR REPLACE FUNCTION ora.ora_nls_date_format() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('@PREFIX@.nls_date_format', true), ''), 'DD/MM/YYYY')
$$;

-- Numbers
-- The hot conversions and text functions are single-expression LANGUAGE sql functions with
-- no SET clause, so the planner inlines them into the statement; PL/pgSQL (never inlined) is
-- kept for the rare paths: raising an error, INSTR's and SUBSTR's unusual positions.
CREATE OR REPLACE FUNCTION ora.ora_invalid_number(t text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RAISE EXCEPTION 'ORA-01722: invalid number';
END $$;
CREATE OR REPLACE FUNCTION ora.ora_to_number(t text) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN coalesce(btrim(t), '') = '' THEN NULL
              WHEN replace(btrim(t), ora.ora_nls_decimal(), '.')
                   ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$'
              THEN replace(btrim(t), ora.ora_nls_decimal(), '.')::numeric
              ELSE ora.ora_invalid_number(t) END
$$;
CREATE OR REPLACE FUNCTION ora.ora_to_number(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT n $$;

CREATE OR REPLACE FUNCTION ora.ora_add(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION ora.ora_add(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.ora_to_number(a) + b $$;
CREATE OR REPLACE FUNCTION ora.ora_add(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a + ora.ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora.ora_add(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.ora_to_number(a) + ora.ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora.ora_add(a timestamp, b numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('second', a + b * interval '1 day') $$;
CREATE OR REPLACE FUNCTION ora.ora_add(a numeric, b timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('second', b + a * interval '1 day') $$;
CREATE OR REPLACE FUNCTION ora.ora_sub(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION ora.ora_sub(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.ora_to_number(a) - b $$;
CREATE OR REPLACE FUNCTION ora.ora_sub(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a - ora.ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora.ora_sub(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.ora_to_number(a) - ora.ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora.ora_sub(a timestamp, b numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('second', a - b * interval '1 day') $$;
-- DATE - DATE is a number of days.
CREATE OR REPLACE FUNCTION ora.ora_sub(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT extract(epoch FROM a - b) / 86400 $$;
CREATE OR REPLACE FUNCTION ora.ora_mul(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a * b $$;
CREATE OR REPLACE FUNCTION ora.ora_mul(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.ora_to_number(a) * b $$;
CREATE OR REPLACE FUNCTION ora.ora_mul(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a * ora.ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION ora.ora_div(a numeric, b numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF b = 0 THEN RAISE EXCEPTION 'ORA-01476: divisor is equal to zero'; END IF;
  RETURN a / b;
END $$;
CREATE OR REPLACE FUNCTION ora.ora_div(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.ora_div(ora.ora_to_number(a), b) $$;
CREATE OR REPLACE FUNCTION ora.ora_div(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.ora_div(a, ora.ora_to_number(b)) $$;

CREATE OR REPLACE FUNCTION ora.ora_trunc(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(n) $$;
CREATE OR REPLACE FUNCTION ora.ora_trunc(n numeric, places numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(n, trunc(places)::int) $$;
CREATE OR REPLACE FUNCTION ora.ora_trunc(t text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT trunc(ora.ora_to_number(t)) $$;
CREATE OR REPLACE FUNCTION ora.ora_trunc(t text, places numeric) RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT ora.ora_trunc(ora.ora_to_number(t), places) $$;
CREATE OR REPLACE FUNCTION ora.ora_round(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT round(n) $$;
CREATE OR REPLACE FUNCTION ora.ora_round(n numeric, places numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT round(n, trunc(places)::int) $$;
CREATE OR REPLACE FUNCTION ora.ora_round(t text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT round(ora.ora_to_number(t)) $$;
CREATE OR REPLACE FUNCTION ora.ora_round(t text, places numeric) RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT ora.ora_round(ora.ora_to_number(t), places) $$;
CREATE OR REPLACE FUNCTION ora.ora_date_unit(fmt text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  CASE upper(btrim(fmt))
    WHEN 'DD', 'DDD', 'J' THEN RETURN 'day';
    WHEN 'MM', 'MON', 'MONTH', 'RM' THEN RETURN 'month';
    WHEN 'YYYY', 'YYY', 'YY', 'Y', 'YEAR', 'SYYYY', 'SYEAR' THEN RETURN 'year';
    WHEN 'Q' THEN RETURN 'quarter';
    WHEN 'HH', 'HH12', 'HH24' THEN RETURN 'hour';
    WHEN 'MI' THEN RETURN 'minute';
    ELSE RAISE EXCEPTION 'ORA-01898: too many precision specifiers';
  END CASE;
END $$;
CREATE OR REPLACE FUNCTION ora.ora_trunc(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', d) $$;
CREATE OR REPLACE FUNCTION ora.ora_trunc(d timestamp, fmt text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
  $$ SELECT date_trunc(ora.ora_date_unit(fmt), d) $$;
CREATE OR REPLACE FUNCTION ora.ora_round(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
  $$ SELECT date_trunc('day', d + interval '12 hours') $$;

CREATE OR REPLACE FUNCTION ora.ora_abs(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT abs(n) $$;
CREATE OR REPLACE FUNCTION ora.ora_floor(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT floor(n) $$;
CREATE OR REPLACE FUNCTION ora.ora_ceil(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT ceil(n) $$;
CREATE OR REPLACE FUNCTION ora.ora_sign(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT sign(n) $$;
-- MOD(x, 0) is x in Oracle.
CREATE OR REPLACE FUNCTION ora.ora_mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$;
CREATE OR REPLACE FUNCTION ora.ora_power(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT power(a, b) $$;

CREATE OR REPLACE FUNCTION ora.ora_avg_step(state numeric[], n numeric) RETURNS numeric[] LANGUAGE sql IMMUTABLE AS
  $$ SELECT CASE WHEN n IS NULL THEN state ELSE ARRAY[coalesce(state[1], 0) + n, coalesce(state[2], 0) + 1] END $$;
CREATE OR REPLACE FUNCTION ora.ora_avg_final(state numeric[]) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT CASE WHEN state[2] > 0 THEN state[1] / state[2] END $$;
CREATE OR REPLACE AGGREGATE ora.ora_sum(numeric) (SFUNC = numeric_add, STYPE = numeric);
CREATE OR REPLACE AGGREGATE ora.ora_avg(numeric) (SFUNC = ora.ora_avg_step, STYPE = numeric[],
  FINALFUNC = ora.ora_avg_final);

-- Oracle's text of a number: no trailing zeros, ".5" for 0.5, the NLS decimal character.
CREATE OR REPLACE FUNCTION ora.ora_to_char(n numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT replace(regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.'), '.', ora.ora_nls_decimal())
$$;
-- D and G are the session's characters, not the server locale's. A number too wide for the
-- format fills it with '#', sign position included.
CREATE OR REPLACE FUNCTION ora.ora_to_char(n numeric, fmt text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN n IS NULL THEN NULL
    WHEN fmt IS NULL THEN ora.ora_to_char(n)
    WHEN strpos(to_char(n, replace(replace(upper(fmt), 'D', '.'), 'G', ',')), '#') > 0
    THEN repeat('#', length(to_char(n, replace(replace(upper(fmt), 'D', '.'), 'G', ','))))
    WHEN upper(fmt) ~ '[DG]'
    THEN nullif(translate(to_char(n, replace(replace(upper(fmt), 'D', '.'), 'G', ',')), '.,',
                          ora.ora_nls_decimal()
                          || CASE WHEN ora.ora_nls_decimal() = ',' THEN '.' ELSE ',' END), '')
    ELSE nullif(to_char(n, replace(replace(upper(fmt), 'D', '.'), 'G', ',')), '')
  END
$$;
CREATE OR REPLACE FUNCTION ora.ora_to_char(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(t, '') $$;

-- Dates
CREATE OR REPLACE FUNCTION ora.ora_date_to_char(d timestamp, fmt text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT nullif(to_char(d, coalesce(fmt, ora.ora_nls_date_format())), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_date_to_char(t text, fmt text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(t, '') $$;
CREATE OR REPLACE FUNCTION ora.ora_to_char(d timestamp, fmt text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.ora_date_to_char(d, fmt) $$;

-- Text under a format model; Oracle's errors for what does not read.
CREATE OR REPLACE FUNCTION ora.ora_to_date(t text, fmt text DEFAULT NULL) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v text := btrim(t);
  f text := upper(coalesce(fmt, ora.ora_nls_date_format()));
  parts text[];
  day int; month int; year int;
BEGIN
  IF v IS NULL OR v = '' THEN RETURN NULL; END IF;
  IF fmt IS NULL AND v ~ '^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}:\d{2})?$' THEN RETURN v::timestamp; END IF;
  IF f LIKE 'DD/MM/YYYY%' THEN
    parts := regexp_match(v, '^(\S*?)/(\S*?)/(\d+)(.*)$');
    IF parts IS NULL OR parts[1] !~ '^\d{1,2}$' OR parts[2] !~ '^\d{1,2}$' THEN
      RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
    END IF;
    day := parts[1]::int; month := parts[2]::int; year := parts[3]::int;
    IF month < 1 OR month > 12 THEN RAISE EXCEPTION 'ORA-01843: not a valid month'; END IF;
    IF year < 1 OR year > 9999 THEN
      RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    IF day < 1 OR day > extract(day FROM make_date(year, month, 1) + interval '1 month - 1 day') THEN
      RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month';
    END IF;
  END IF;
  BEGIN
    RETURN to_timestamp(v, f)::timestamp;
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
  END;
END $$;
CREATE OR REPLACE FUNCTION ora.ora_to_date(d timestamp, fmt text DEFAULT NULL) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT d $$;

CREATE OR REPLACE FUNCTION ora.ora_add_months(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d + interval '1 day' = date_trunc('month', d + interval '1 day') + (d - date_trunc('day', d))
              AND date_trunc('month', d) <> date_trunc('month', d + interval '1 day')
         THEN date_trunc('month', d + trunc(n)::int * interval '1 month') + interval '1 month - 1 day'
              + (d - date_trunc('day', d))
         ELSE d + trunc(n)::int * interval '1 month' END
$$;
CREATE OR REPLACE FUNCTION ora.ora_last_day(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
  $$ SELECT date_trunc('month', d) + interval '1 month - 1 day' + (d - date_trunc('day', d)) $$;

-- The server's clock, moved by the setting @PREFIX@.clock_offset_seconds when a database sets it.
CREATE OR REPLACE FUNCTION ora.ora_sysdate() RETURNS timestamp LANGUAGE sql STABLE AS $$
  SELECT localtimestamp(0) + coalesce(nullif(current_setting('@PREFIX@.clock_offset_seconds', true), '')::numeric, 0)
         * interval '1 second'
$$;
CREATE OR REPLACE FUNCTION ora.ora_user() RETURNS text LANGUAGE sql STABLE AS $$ SELECT upper(session_user::text) $$;

-- Text: '' is NULL.
CREATE OR REPLACE FUNCTION ora.ora_concat(VARIADIC parts text[]) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT nullif(array_to_string(parts, ''), '') $$;
-- SUBSTR and INSTR from the first position (as most calls are) inline; the scans take the rest.
CREATE OR REPLACE FUNCTION ora.ora_substr_scan(t text, start numeric, len numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE size int := length(t); s int := trunc(start)::int;
BEGIN
  IF t IS NULL OR start IS NULL THEN RETURN NULL; END IF;
  IF s = 0 THEN s := 1; END IF;
  IF s < 0 THEN s := size + s + 1; END IF;
  IF s < 1 OR s > size THEN RETURN NULL; END IF;
  IF len IS NULL THEN RETURN nullif(substr(t, s), ''); END IF;
  IF len < 1 THEN RETURN NULL; END IF;
  RETURN nullif(substr(t, s, trunc(len)::int), '');
END $$;
-- Without a length: to the end. With one, a NULL length gives NULL, as in Oracle.
CREATE OR REPLACE FUNCTION ora.ora_substr(t text, start numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN start >= 1 AND start < length(t) + 1
              THEN nullif(substr(t, trunc(start)::int), '')
              ELSE ora.ora_substr_scan(t, start, NULL) END
$$;
CREATE OR REPLACE FUNCTION ora.ora_substr(t text, start numeric, len numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN len IS NULL THEN NULL
              WHEN start >= 1 AND start < length(t) + 1 AND len >= 1
              THEN nullif(substr(t, trunc(start)::int, trunc(len)::int), '')
              ELSE ora.ora_substr_scan(t, start, len) END
$$;
CREATE OR REPLACE FUNCTION ora.ora_instr_scan(t text, needle text, start numeric, occurrence numeric)
RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s int := trunc(start)::int; n int := trunc(occurrence)::int; found int := 0; i int;
BEGIN
  IF t IS NULL OR needle IS NULL OR start IS NULL OR occurrence IS NULL THEN RETURN NULL; END IF;
  IF s = 0 OR n < 1 THEN RETURN 0; END IF;
  IF s > 0 THEN
    i := s;
    WHILE n > 0 LOOP
      found := strpos(substr(t, i), needle);
      IF found = 0 THEN RETURN 0; END IF;
      found := found + i - 1; i := found + 1; n := n - 1;
    END LOOP;
    RETURN found;
  END IF;
  i := length(t) + s + 1;
  WHILE i >= 1 LOOP
    IF substr(t, i, length(needle)) = needle THEN
      n := n - 1;
      IF n = 0 THEN RETURN i; END IF;
    END IF;
    i := i - 1;
  END LOOP;
  RETURN 0;
END $$;
CREATE OR REPLACE FUNCTION ora.ora_instr(t text, needle text, start numeric DEFAULT 1, occurrence numeric DEFAULT 1)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN start >= 1 AND start < 2 AND occurrence >= 1 AND occurrence < 2
              THEN strpos(t, needle)::numeric
              ELSE ora.ora_instr_scan(t, needle, start, occurrence) END
$$;
-- Numbers in the position and width arguments arrive as text (the printer converts every
-- argument of a text function); they read back as numbers.
CREATE OR REPLACE FUNCTION ora.ora_substr(t text, start text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.ora_substr(t, ora.ora_to_number(start)) $$;
CREATE OR REPLACE FUNCTION ora.ora_substr(t text, start text, len text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.ora_substr(t, ora.ora_to_number(start), ora.ora_to_number(len)) $$;
CREATE OR REPLACE FUNCTION ora.ora_instr(t text, needle text, start text, occurrence text DEFAULT '1')
RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT ora.ora_instr(t, needle, ora.ora_to_number(start), ora.ora_to_number(occurrence)) $$;
CREATE OR REPLACE FUNCTION ora.ora_length(t text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(length(t), 0) $$;
CREATE OR REPLACE FUNCTION ora.ora_trim(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(btrim(t), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_ltrim(t text, chars text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(ltrim(t, chars), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_rtrim(t text, chars text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(rtrim(t, chars), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_upper(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(upper(t), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_lower(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(lower(t), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_initcap(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(initcap(t), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_replace(t text, search text, repl text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT nullif(CASE WHEN search IS NULL THEN t ELSE replace(t, search, coalesce(repl, '')) END, '') $$;
CREATE OR REPLACE FUNCTION ora.ora_lpad(t text, width numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT nullif(lpad(t, trunc(width)::int, pad), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_rpad(t text, width numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT nullif(rpad(t, trunc(width)::int, pad), '') $$;
CREATE OR REPLACE FUNCTION ora.ora_lpad(t text, width text, pad text DEFAULT ' ') RETURNS text LANGUAGE sql STABLE AS
  $$ SELECT ora.ora_lpad(t, ora.ora_to_number(width), pad) $$;
CREATE OR REPLACE FUNCTION ora.ora_rpad(t text, width text, pad text DEFAULT ' ') RETURNS text LANGUAGE sql STABLE AS
  $$ SELECT ora.ora_rpad(t, ora.ora_to_number(width), pad) $$;
CREATE OR REPLACE FUNCTION ora.ora_cast_char(t text, width numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT rpad(t, least(greatest(trunc(width)::int, 1), 2000)) $$;
)sql";

} // namespace

// With the default settings the resulting functions read '1,5' as 1.5 and print 0.50 as ',5'. A
// negative start counts from the end: ora_substr('abcdef', -3, 2) starts at 6 - 3 + 1 = 4 and
// gives 'de', and ora_instr('banana', 'a', -1, 2) walks back from 6 and stops at 4. ora_add_months
// keeps month ends: 31 January 2024 plus 1 gives 29 February, and 29 February plus 1 gives 31
// March. ora_avg skips NULLs: 2, NULL, 4 leaves the state {6,2}, so 3, and no rows give NULL.
QString serverFunctionsSql() {
    // Each occurrence is replaced, so a prefix of app yields
    // current_setting('app.nls_date_format', true). The prefix lands inside single-quoted SQL
    // literals and must therefore be a plain setting name without quotes. It becomes part of the
    // installed function bodies: after a change of prefix the script has to be installed again, or
    // the functions go on reading the old names. Sessions must set their values under the same
    // prefix. Otherwise current_setting, given true, returns NULL instead of failing, and the
    // defaults ',' and 'DD/MM/YYYY' apply unnoticed.
    return QString::fromUtf8(kScript).replace(QLatin1String("@PREFIX@"),
                                              layerSettings().serverSettingsPrefix);
}

// Can be run again on a database that already has the functions, since the schema is created only
// if absent and the rest is CREATE OR REPLACE. That replaces a function only when its argument
// types match: changing them in the script adds an overload beside the old one, which can make
// calls ambiguous. PostgreSQL refuses to replace a function whose return type or parameter names
// changed, or that lost a default, so such an edit needs a DROP first. The connected role must be
// allowed to create the schema and must own functions it replaces.
void installServerFunctions(Connection& connection) {
    // Has to precede the cast below, which does no check at run time: treating another driver as a
    // PgDriver would be undefined behaviour. It relies on each driver that reports PostgreSql
    // being a PgDriver. Throwing here also means no SQL is sent to another kind of database.
    if (connection.driver().backend() != Driver::Backend::PostgreSql)
        throw DatabaseError(QStringLiteral("Server functions belong on a PostgreSQL database"));
    // The script is handed over whole, because its $$ bodies contain semicolons and cannot be
    // split at them. The order of its statements matters: by default PostgreSQL checks a LANGUAGE
    // sql body when the function is created, so helpers stand before their callers.
    // ora_nls_decimal comes before ora_to_number, that before the text overloads of ora_add, and
    // the scan functions before ora_substr and ora_instr. The step and final functions must
    // likewise exist before the ora_avg aggregate. PL/pgSQL bodies get only a syntax check then,
    // so a wrong function name inside one shows up at its first call.
    static_cast<PgDriver&>(connection.driver()).execute(serverFunctionsSql());
}

} // namespace db
