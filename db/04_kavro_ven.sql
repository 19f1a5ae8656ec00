-- Schema KAVRO_VEN: sales, entities and products.

-- Entities (clients, suppliers, carriers): the receiving side reads whether one is active.
CREATE TABLE KAVRO_VEN.ENTIDADE (
  ID_ENTIDADE     NUMBER(10) NOT NULL,
  NOME            VARCHAR2(100),
  CNPJ_CPF        VARCHAR2(18),
  ATIVA           NUMBER(1) DEFAULT 1,
  CONSTRAINT PK_ENTIDADE PRIMARY KEY (ID_ENTIDADE)
);

CREATE SEQUENCE KAVRO_VEN.SQ_ENTIDADE START WITH 1 INCREMENT BY 1;
