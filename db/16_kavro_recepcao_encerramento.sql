-- Receiving orders closed from the office and devolution orders: the
-- label-reading log, the columns of received boxes and devolution-lot items
-- that the closing windows read, pallets, the vehicle parameters, the
-- occurrence report's client, invoice and physical-reception flag, and the
-- triggers of the product database on received boxes.

-- The label-reading log: one row per box read (or closed from the office),
-- with the process ("RECEPCAO") and the key of what it was read for.
CREATE TABLE KAVRO.LOG_LEITURA_ETIQUETA (
  ID_LOG_LEITURA_ETIQUETA  NUMBER(12) NOT NULL,
  USUARIO                  VARCHAR2(30),
  DATA                     DATE,
  TERMINAL                 VARCHAR2(60),
  CODBAR                   VARCHAR2(100),
  CHAVE                    VARCHAR2(60),
  PROCESSO                 VARCHAR2(30),
  CONSTRAINT PK_LOG_LEITURA_ETIQUETA PRIMARY KEY (ID_LOG_LEITURA_ETIQUETA)
);

CREATE INDEX KAVRO.IX_LOG_LEITURA_ETIQUETA_CHAVE ON KAVRO.LOG_LEITURA_ETIQUETA (PROCESSO, CHAVE);

CREATE SEQUENCE KAVRO.SQ_LOG_LEITURA_ETIQUETA START WITH 1 INCREMENT BY 1;

-- Pallets of received boxes; SITUACAO 'I' while the pallet is still being
-- built on the floor.
CREATE TABLE KAVRO_PCP.PALLET (
  ID_PALLET                NUMBER(20) NOT NULL,
  SITUACAO                 CHAR(1),
  CONSTRAINT PK_PALLET PRIMARY KEY (ID_PALLET)
);

CREATE SEQUENCE KAVRO_PCP.SQ_PALLET START WITH 1 INCREMENT BY 1;

ALTER TABLE KAVRO_VEN.ITEM_RECEPCAO_PRODUTO ADD (
  ID_GANCHEIRA             NUMBER(10),
  ETIQUETA_FORNECEDOR      VARCHAR2(100),
  ID_PALLET                NUMBER(20)
);

-- A box number is looked up within its order (the closing's received-box
-- join) and among the expected boxes (the link a received box makes).
CREATE INDEX KAVRO_VEN.IX_ITEM_RECEPCAO_PRODUTO_CX ON KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (NUMERO_CAIXA);
CREATE INDEX KAVRO_VEN.IX_CONSISTENCIA_ITEM_CAIXA ON KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (NUMERO_CAIXA);
CREATE INDEX KAVRO_VEN.IX_CONSISTENCIA_ITEM_RECEBIDO ON KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_ITEM_RECEPCAO_PRODUTO);

-- Devolution-lot items: the boxes received back, with their destination
-- (ID_DESTINO_DEVOLUCAO, a KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO).
ALTER TABLE KAVRO_VEN.ITEM_LOTE_DEVOLUCAO ADD (
  NUMERO_CAIXA             VARCHAR2(50),
  CODIGO_ALMOXARIFADO      NUMBER(5),
  DATA_PRODUCAO            DATE,
  DATA_VALIDADE            DATE,
  CODIGO_SIF               VARCHAR2(10),
  ID_DESTINO_DEVOLUCAO     NUMBER(10),
  ID_PALLET                NUMBER(20)
);

-- The occurrence report's client and return invoice; GERA_RECEPCAO_FISICA 1
-- when the return is received physically (by a devolution order).
ALTER TABLE KAVRO_VEN.BOLETIM_OCORRENCIA_DEV ADD (
  CODIGO_CLIENTE           NUMBER(10),
  SEQUENCIAL_NOTA_ENTRADA  NUMBER(10),
  GERA_RECEPCAO_FISICA     NUMBER(1) DEFAULT 0
);

-- Sales-side parameters of a vehicle: its usual driver.
CREATE TABLE KAVRO_VEN.PARAMETRO_EQUIPAMENTO (
  CODIGO_EQUIPAMENTO       NUMBER(10) NOT NULL,
  CODIGO_MOTORISTA         NUMBER(10),
  CONSTRAINT PK_PARAMETRO_EQUIPAMENTO PRIMARY KEY (CODIGO_EQUIPAMENTO)
);

CREATE OR REPLACE TRIGGER KAVRO_VEN.TAID_ITEM_RECEPCAO_PRODUTO AFTER INSERT OR DELETE ON KAVRO_VEN.ITEM_RECEPCAO_PRODUTO FOR EACH ROW
BEGIN
  -- The product database on a received box: the box brings its stock in as
  -- an entry lot and consumes the expected box of the same number (of its
  -- invoice, when it has one) that no other box consumed yet. Deleting the
  -- box removes its lots and frees the expected box again.
  IF INSERTING THEN
    INSERT INTO KAVRO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_SIF,
                                        QUANTIDADE, PESO)
    VALUES (KAVRO_PCP.SQ_LOTE_ENTRADA.NEXTVAL, :NEW.ID_ITEM_RECEPCAO_PRODUTO, :NEW.SEQUENCIAL_PRODUTO, :NEW.SIF,
            :NEW.QUANTIDADE, :NEW.PESO);
    UPDATE KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO
       SET ID_ITEM_RECEPCAO_PRODUTO = :NEW.ID_ITEM_RECEPCAO_PRODUTO
     WHERE NUMERO_CAIXA = :NEW.NUMERO_CAIXA
       AND ID_ITEM_RECEPCAO_PRODUTO IS NULL
       AND (:NEW.NUMERO_NOTA_ENTRADA IS NULL OR NUMERO_DOCUMENTO = :NEW.NUMERO_NOTA_ENTRADA);
  ELSE
    DELETE FROM KAVRO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = :OLD.ID_ITEM_RECEPCAO_PRODUTO;
    UPDATE KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO
       SET ID_ITEM_RECEPCAO_PRODUTO = NULL
     WHERE ID_ITEM_RECEPCAO_PRODUTO = :OLD.ID_ITEM_RECEPCAO_PRODUTO;
  END IF;
END;
/
