-- Schema KAVRO: the product's session, configuration and shared objects.

-- Session rows: the host leaves its connection parameters here ("*BDE*" rows)
-- before it calls DBSync. Each session sees only its own rows.
CREATE GLOBAL TEMPORARY TABLE KAVRO.KAVRO_SESSION (
  NAME     VARCHAR2(100),
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
) ON COMMIT PRESERVE ROWS;

-- Temporary key sets: a caller picks a key (CHAVE) and inserts one row per
-- value, in the column of the value's type. Each session sees only its own rows.
CREATE GLOBAL TEMPORARY TABLE KAVRO.CLAUSULA_IN (
  CHAVE     NUMBER(10),
  NUMERO    NUMBER,
  DATA      DATE,
  CARACTER  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;

CREATE INDEX KAVRO.IX_CLAUSULA_IN ON KAVRO.CLAUSULA_IN (CHAVE);

-- The product's configuration: one row of configuration columns.
CREATE TABLE KAVRO.CONFIG_KAVRO (
  ID_CONFIG                      NUMBER(10) DEFAULT 1 NOT NULL,
  CODIGO_PAIS_EMPRESA            NUMBER(5),
  ATIVA_CAD_PRODUTO_SUPRIMENTO   NUMBER(1) DEFAULT 0,
  VALIDAR_EAN_PRODUTO            NUMBER(1) DEFAULT 0,
  TIPO_DOCUMENTO_RECEPCAO        VARCHAR2(10),
  CALCULO_FATURAMENTO            VARCHAR2(20),
  CONSTRAINT PK_CONFIG_KAVRO PRIMARY KEY (ID_CONFIG)
);

-- Companies each database user may work for (read by KAVRO.PERMISSAO_EMPRESA;
-- a user without rows here may work for every company).
CREATE TABLE KAVRO.USUARIO_EMPRESA (
  USUARIO         VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  NUMBER(5) NOT NULL,
  CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);
