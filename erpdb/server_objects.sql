-- The ERP database on a PostgreSQL server: what schema.sql leaves to the backend. Run once,
-- by an administrator, in the transaction that creates the database's objects, after the
-- schemas, erpdb.total and the tables (server_database.cpp). Placeholders
-- filled in by src/server_database.cpp: @ROLE@ (the database's group role, quoted), @CRYPTO@
-- (the schema of the pgcrypto extension, quoted).

-- Administration: settings and the role's password hash, reachable through the functions
-- below only.
CREATE TABLE erpdb.settings (
    name varchar(60) NOT NULL PRIMARY KEY,
    value varchar(4000)
);
REVOKE ALL ON erpdb.settings FROM PUBLIC;

-- What every connection needs before it has the role: the group role to grant its temporary
-- tables to, and the clock offset for SYSDATE.
CREATE FUNCTION public.erpdb_session_settings(OUT server_role text, OUT clock_offset text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT (SELECT value FROM erpdb.settings WHERE name = 'server_role'),
         (SELECT value FROM erpdb.settings WHERE name = 'clock_offset_seconds')
$$;

-- The password check of SET ROLE: the role's bcrypt hash is readable by its owner only. Returns
-- the server role to switch to, and records in the session that it proved the password, which
-- opens the ERP tables' views to it (erpdb_role_gate, server_storage.sql). Every login may call
-- it: it is how a login gets the role.
CREATE FUNCTION public.erpdb_check_role(role_name text, password text) RETURNS text
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  wanted text := upper(btrim(role_name));
  stored text;
  server text;
BEGIN
  SELECT value INTO stored FROM erpdb.settings WHERE name = 'role.' || wanted || '.password_hash';
  SELECT value INTO server FROM erpdb.settings WHERE name = 'server_role';
  IF stored IS NULL OR server IS NULL THEN
    RAISE EXCEPTION 'ORA-01919: role ''%'' does not exist', wanted;
  END IF;
  IF NOT pg_has_role(session_user, server, 'MEMBER') THEN
    RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', wanted;
  END IF;
  IF password IS NULL OR @CRYPTO@.crypt(password, stored) <> stored THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', wanted;
  END IF;
  CREATE TEMP TABLE IF NOT EXISTS erpdb_role_proof ();
  RETURN server;
END $$;

-- SET ROLE ... IDENTIFIED BY: checked by the owner's function, then switched in the session
-- (SET ROLE cannot run inside a SECURITY DEFINER function).
CREATE FUNCTION public.ora_set_role(role_name text, password text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM pg_catalog.set_config('role', public.erpdb_check_role(role_name, password), false);
END $$;

-- VAREK.PKG_VAREK: the session's current company.
CREATE FUNCTION public.varek__pkg_varek__get_empresa() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('varek.pkg_varek.empresa', true), '')::numeric
$$;
CREATE FUNCTION public.varek__pkg_varek__set_empresa(code numeric) RETURNS void
LANGUAGE sql VOLATILE AS $$
  SELECT set_config('varek.pkg_varek.empresa', coalesce(code::text, ''), false)
$$;
CREATE FUNCTION public.varek__pkg_varek__set_empresa(code text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE number numeric;
BEGIN
  BEGIN
    number := ora.ora_to_number(code);
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'ORA-06502: PL/SQL: numeric or value error';
  END;
  PERFORM public.varek__pkg_varek__set_empresa(number);
END $$;

CREATE FUNCTION public.varek__set_nls_parameters() RETURNS void LANGUAGE sql VOLATILE AS $$
  SELECT set_config('varek.nls_date_format', 'DD/MM/YYYY', false),
         set_config('varek.nls_numeric_characters', ',.', false);
$$;

-- The reasons a note cannot be posted, in the order the file's package gives them.
CREATE FUNCTION public.erpdb_posting_problems(note numeric) RETURNS SETOF text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  situation text;
  line record;
  any_line boolean := false;
BEGIN
  SELECT N."SITUACAO" INTO situation FROM "VAREK_MAT"."NOTA_ENTRADA" N
   WHERE N."SEQUENCIAL_NOTA_ENTRADA" = note;
  IF situation = 'C' THEN
    RETURN NEXT 'Nota de entrada cancelada não pode ser contabilizada.';
  END IF;
  FOR line IN
    SELECT DISTINCT T."CODIGO_NATUREZA_OPERACAO" AS cfop, O."ATIVO" AS ativo, O."OPERACAO" AS operacao,
           O."CODIGO_NATUREZA_OPERACAO" IS NOT NULL AS known
      FROM "VAREK_MAT"."TRIBUTACAO_ENTRADA" T
      LEFT JOIN "VAREK_MAT"."NATUREZA_OPERACAO" O
        ON O."CODIGO_NATUREZA_OPERACAO" = T."CODIGO_NATUREZA_OPERACAO"
     WHERE T."SEQUENCIAL_NOTA_ENTRADA" = note ORDER BY 1
  LOOP
    any_line := true;
    IF line.cfop IS NULL THEN
      RETURN NEXT 'Tributação sem CFOP.';
    ELSIF NOT line.known THEN
      RETURN NEXT format('CFOP %s não cadastrado.', ora.ora_to_char(line.cfop));
    ELSIF line.ativo <> 1 OR line.operacao <> 'E' THEN
      RETURN NEXT format('CFOP %s inativo ou não é de entrada.', ora.ora_to_char(line.cfop));
    END IF;
  END LOOP;
  IF NOT any_line THEN
    RETURN NEXT 'Nota de entrada sem tributação.';
  END IF;
END $$;

-- VAREK_FIS.PKG_CONTABILIZACAO.CONTABILIZA_NOTA. The refused note is kept in the session's
-- sequence erpdb_pending_note: a sequence's value survives the rollback of the failed call,
-- as a package variable does.
CREATE FUNCTION public.varek_fis__pkg_contabilizacao__contabiliza_nota(note numeric) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  number numeric;
BEGIN
  SELECT N."NOTA_ENTRADA" INTO number FROM "VAREK_MAT"."NOTA_ENTRADA" N
   WHERE N."SEQUENCIAL_NOTA_ENTRADA" = note;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-20001: Nota de entrada % não encontrada.', ora.ora_to_char(note);
  END IF;
  IF EXISTS (SELECT 1 FROM public.erpdb_posting_problems(note)) THEN
    PERFORM setval('pg_temp.erpdb_pending_note', note::bigint);
    RAISE EXCEPTION 'ORA-20100: CTB_ONLINE - Inconsistências na contabilização da nota de entrada %.',
      ora.ora_to_char(number);
  END IF;
  INSERT INTO "VAREK_FIS"."LANCAMENTO_CONTABIL"
         ("SEQUENCIAL_NOTA_ENTRADA", "CODIGO_NATUREZA_OPERACAO", "DATA", "VALOR")
  SELECT V."SEQUENCIAL_NOTA", V."CFOP", V."DATA_SAIDA_ENTRADA", V."VALOR_CONTABIL"
    FROM "VAREK_FIS"."V_NOTA_ENTRADA_IMPOSTOS" V WHERE V."SEQUENCIAL_NOTA" = note
  ON CONFLICT ("SEQUENCIAL_NOTA_ENTRADA", "CODIGO_NATUREZA_OPERACAO")
  DO UPDATE SET "DATA" = excluded."DATA", "VALOR" = excluded."VALOR";
END $$;

CREATE FUNCTION public.varek_fis__pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  note bigint := (SELECT last_value FROM pg_temp.erpdb_pending_note);
BEGIN
  IF note = 0 THEN
    RETURN;
  END IF;
  INSERT INTO pg_temp."VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO"
         ("CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO")
  SELECT N."CODIGO_EMPRESA", N."DATA_LIVRO", N."SEQUENCIAL_NOTA_ENTRADA", 'NOTA ENTRADA',
         ora.ora_to_char(N."NOTA_ENTRADA"), P.problem
    FROM "VAREK_MAT"."NOTA_ENTRADA" N
   CROSS JOIN public.erpdb_posting_problems(N."SEQUENCIAL_NOTA_ENTRADA") AS P(problem)
   WHERE N."SEQUENCIAL_NOTA_ENTRADA" = note;
END $$;

CREATE FUNCTION public.varek_fis__pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM setval('pg_temp.erpdb_pending_note', 0, true);
END $$;

-- The packages open to the role only.
REVOKE ALL ON FUNCTION public.varek__pkg_varek__get_empresa(),
  public.varek__pkg_varek__set_empresa(numeric), public.varek__pkg_varek__set_empresa(text),
  public.varek__set_nls_parameters(), public.erpdb_posting_problems(numeric),
  public.varek_fis__pkg_contabilizacao__contabiliza_nota(numeric),
  public.varek_fis__pkg_inconsistencia_contabil__grava_inconsistencia(),
  public.varek_fis__pkg_inconsistencia_contabil__zera_inconsistencia() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.varek__pkg_varek__get_empresa(),
  public.varek__pkg_varek__set_empresa(numeric), public.varek__pkg_varek__set_empresa(text),
  public.varek__set_nls_parameters(), public.erpdb_posting_problems(numeric),
  public.varek_fis__pkg_contabilizacao__contabiliza_nota(numeric),
  public.varek_fis__pkg_inconsistencia_contabil__grava_inconsistencia(),
  public.varek_fis__pkg_inconsistencia_contabil__zera_inconsistencia() TO @ROLE@;
GRANT USAGE ON SCHEMA "VAREK", "VAREK_MAT", "VAREK_FIS", "VAREK_FIN", "VAREK_PEC" TO @ROLE@;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA
  "VAREK", "VAREK_MAT", "VAREK_FIS", "VAREK_FIN", "VAREK_PEC" TO @ROLE@;

-- The role changes data, never the schema, as on the file: a definition made under the role is
-- refused before the server looks its names up (the tables stand behind views and their indexes
-- in the storage schemas, so the server's own reason would name those instead). Only a superuser
-- may make an event trigger; under another administrator the server refuses definitions for
-- want of ownership, in its own words.
CREATE FUNCTION public.erpdb_refuse_definition() RETURNS event_trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF current_user = (SELECT server_role FROM public.erpdb_session_settings()) THEN
    RAISE EXCEPTION 'ORA-01031: insufficient privileges' USING ERRCODE = '42501';
  END IF;
END $$;
DO $$
BEGIN
  IF (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user) THEN
    CREATE EVENT TRIGGER erpdb_role_defines_nothing ON ddl_command_start
      EXECUTE FUNCTION public.erpdb_refuse_definition();
  END IF;
END $$;
