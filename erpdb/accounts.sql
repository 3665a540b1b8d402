-- Accounts and settings of a database file; never reachable through an ERP session. A server
-- database keeps its accounts as the server's own login roles instead (server_objects.sql).

CREATE TABLE ERPDB_SETTINGS (
    NAME VARCHAR2(60) NOT NULL PRIMARY KEY,
    VALUE VARCHAR2(4000)
);

CREATE TABLE ERPDB_USERS (
    USERNAME VARCHAR2(30) NOT NULL PRIMARY KEY,
    PASSWORD_HASH VARCHAR2(200)
);

CREATE TABLE ERPDB_ROLE_GRANTS (
    USERNAME VARCHAR2(30) NOT NULL REFERENCES ERPDB_USERS (USERNAME) ON DELETE CASCADE,
    ROLE VARCHAR2(30) NOT NULL,
    PRIMARY KEY (USERNAME, ROLE)
);
