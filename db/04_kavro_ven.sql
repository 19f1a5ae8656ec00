-- Schema KAVRO_VEN: sales, entities and products.

-- Entities (clients, suppliers, carriers): the receiving side reads whether one is active;
-- the entry-invoice prints read the party's code, document and address.
-- CODIGO_ENTIDADE is the code people type; CPF_CNPJ the document as written
-- (with or without separators).
CREATE TABLE KAVRO_VEN.ENTIDADE (
  ID_ENTIDADE     NUMBER(10) NOT NULL,
  NOME            VARCHAR2(100),
  CNPJ_CPF        VARCHAR2(18),
  ATIVA           NUMBER(1) DEFAULT 1,
  CODIGO_ENTIDADE NUMBER(10),
  TIPO_ENTIDADE   VARCHAR2(1),
  CPF_CNPJ        VARCHAR2(18),
  ENDERECO        VARCHAR2(100),
  NUMERO          VARCHAR2(10),
  BAIRRO          VARCHAR2(60),
  CIDADE          VARCHAR2(60),
  CEP             VARCHAR2(9),
  FONE            VARCHAR2(20),
  UF              VARCHAR2(2),
  INSCRICAO_ESTADUAL VARCHAR2(20),
  REGIME_ESPECIAL VARCHAR2(60),
  FANTASIA        VARCHAR2(60),
  CONSTRAINT PK_ENTIDADE PRIMARY KEY (ID_ENTIDADE)
);

CREATE SEQUENCE KAVRO_VEN.SQ_ENTIDADE START WITH 1 INCREMENT BY 1;
