-- The ERP tables out of the logins' reach. A login that is a member of the database's group
-- role may take it with SET ROLE without any password (the server has no password-protected
-- roles), so the role's rights alone guard nothing: the tables live in schemas only their owner
-- (the administrator who created the database) reaches, and every ERP name is a view of that
-- owner which lets a statement through only in a session that proved the role's password.
-- Run once by the administrator, in the transaction that creates the database's objects, after
-- schema.sql and before server_objects.sql (which grants the views to the role). The rows of
-- each ERP schema and the schema that keeps its tables are filled in by src/server_schema.cpp.

-- Whether this session may reach the ERP tables: it proved the role's password, or its login
-- reaches the tables anyway (their owner, a superuser). The proof is a temporary table that
-- erpdb_check_role creates as the owner: it dies with the session (a crashed backend's is
-- removed before its successor uses the temporary schema), and no login can create one owned by
-- someone else. A refused session gets ORA-01031, never an empty answer.
CREATE FUNCTION public.erpdb_role_gate() RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  -- Asked once per statement and view: only cached catalog lookups (the view pg_roles would
  -- triple the cost).
  IF EXISTS (SELECT FROM pg_class c
              WHERE c.relnamespace = pg_my_temp_schema() AND c.relname = 'erpdb_role_proof'
                AND pg_get_userbyid(c.relowner) = current_user)
     OR pg_has_role(session_user, current_user, 'USAGE') THEN
    RETURN true;
  END IF;
  RAISE EXCEPTION 'ORA-01031: insufficient privileges' USING ERRCODE = '42501';
END $$;

-- Writes are refused before the first row: a check after each row would let a constraint's
-- error ("Key (...) already exists") tell an unproven session what the tables hold.
CREATE FUNCTION public.erpdb_role_gate_trigger() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM public.erpdb_role_gate();
  RETURN NULL;
END $$;

-- Each ERP schema's tables move to its storage schema, keeping their names, keys, indexes and
-- constraint names (the server's error texts name them), and a view of the same name takes each
-- one's place: a plain view (not a security barrier), so the planner joins and filters the
-- tables through their indexes, with the gate asked once per statement. Its condition holds no
-- column: the planner tests it before reading any row. The schema's own views are made again
-- over the gated views, from their definitions with every name qualified.
DO $$
DECLARE
  s record;
  r record;
  views text[] := '{}';
  definition text;
  path text := current_setting('search_path');
BEGIN
  PERFORM set_config('search_path', 'pg_catalog', true);
  FOR s IN SELECT * FROM (VALUES @SCHEMAS@) AS m(erp, storage) LOOP
    EXECUTE format('CREATE SCHEMA %I', s.storage);
    EXECUTE format('REVOKE ALL ON SCHEMA %I FROM PUBLIC', s.storage);
  END LOOP;
  FOR r IN SELECT n.nspname, c.relname, pg_get_viewdef(c.oid) AS def
             FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
             JOIN (VALUES @SCHEMAS@) AS m(erp, storage) ON m.erp = n.nspname
            WHERE c.relkind = 'v' ORDER BY c.oid LOOP
    views := views || format('CREATE VIEW %I.%I AS %s', r.nspname, r.relname, r.def);
    EXECUTE format('DROP VIEW %I.%I', r.nspname, r.relname);
  END LOOP;
  FOR r IN SELECT n.nspname, c.relname, m.storage
             FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
             JOIN (VALUES @SCHEMAS@) AS m(erp, storage) ON m.erp = n.nspname
            WHERE c.relkind = 'r' ORDER BY c.oid LOOP
    EXECUTE format('ALTER TABLE %I.%I SET SCHEMA %I', r.nspname, r.relname, r.storage);
    EXECUTE format('CREATE TRIGGER erpdb_role_gate BEFORE INSERT OR UPDATE OR DELETE ON %I.%I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION public.erpdb_role_gate_trigger()',
                   r.storage, r.relname);
    EXECUTE format('CREATE VIEW %I.%I AS SELECT * FROM %I.%I '
                   'WHERE (SELECT public.erpdb_role_gate())',
                   r.nspname, r.relname, r.storage, r.relname);
  END LOOP;
  FOREACH definition IN ARRAY views LOOP
    EXECUTE definition;
  END LOOP;
  PERFORM set_config('search_path', path, true);
END $$;
