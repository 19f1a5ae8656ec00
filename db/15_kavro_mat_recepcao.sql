-- Materials and fiscal settings the receiving side reads: the entry-invoice
-- parameters, movement types, purchase orders and the sales-order
-- categories. Storage, invoices and orders themselves are in the files of
-- the product and print areas, with the receiving columns added there.

-- Entry-invoice parameters of each company. RECEPCAO_FISICA 'O' makes the
-- physical reception of the goods obligatory.
CREATE TABLE KAVRO_MAT.NOTA_ENTRADA_PARAMETROS (
  CODIGO_EMPRESA            NUMBER(5) NOT NULL,
  MASCARA_NUMERO_DOCUMENTO  VARCHAR2(30),
  RECEPCAO_FISICA           CHAR(1),
  CONSTRAINT PK_NOTA_ENTRADA_PARAMETROS PRIMARY KEY (CODIGO_EMPRESA)
);

CREATE TABLE KAVRO_MAT.TIPO_MOVIMENTACAO (
  CODIGO_TIPO_MOVIMENTACAO  NUMBER(10) NOT NULL,
  DESCRICAO                 VARCHAR2(60),
  CODIGO_ESPECIE            VARCHAR2(10),
  ESPECIE_RELACIONADA       VARCHAR2(10),
  CONSTRAINT PK_TIPO_MOVIMENTACAO PRIMARY KEY (CODIGO_TIPO_MOVIMENTACAO)
);

-- Purchase orders: approved ones (APROVADO 'S') not yet settled (DATA_BAIXA
-- null) can be named on a receiving order.
CREATE TABLE KAVRO_MAT.ORDEM_COMPRA (
  ANO_ORDEM_COMPRA     NUMBER(4) NOT NULL,
  NUMERO_ORDEM_COMPRA  NUMBER(10) NOT NULL,
  NUMERO_ORDEM         VARCHAR2(20),
  CODIGO_EMPRESA       NUMBER(5),
  CODIGO_FORNECEDOR    NUMBER(10),
  DATA_EMISSAO         DATE,
  APROVADO             CHAR(1),
  DATA_BAIXA           DATE,
  CONSTRAINT PK_ORDEM_COMPRA PRIMARY KEY (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)
);

-- The materials of a purchase order: a type-I order programs only the
-- products whose material is on its purchase order.
CREATE TABLE KAVRO_MAT.ITEM_COMPRA (
  ANO_ORDEM_COMPRA     NUMBER(4) NOT NULL,
  NUMERO_ORDEM_COMPRA  NUMBER(10) NOT NULL,
  CODIGO_MATERIAL      NUMBER(10) NOT NULL,
  QUANTIDADE           NUMBER(15,3)
);

CREATE INDEX KAVRO_MAT.IX_ITEM_COMPRA_ORDEM ON KAVRO_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA);

-- Sales orders, their items and the entry lots loaded on each item.
CREATE TABLE KAVRO_VEN.CATEGORIA_PEDIDO (
  ID_CATEGORIA_PEDIDO  NUMBER(10) NOT NULL,
  DESCRICAO            VARCHAR2(60),
  REFATURAMENTO        NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_CATEGORIA_PEDIDO PRIMARY KEY (ID_CATEGORIA_PEDIDO)
);

