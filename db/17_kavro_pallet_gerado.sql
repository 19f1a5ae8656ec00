-- Pallets generated from a receiving order's products ("G&erar Pallets"):
-- what the pallet takes from its model (client, taras, quantities, layouts),
-- who opened it where, and its storage. TIPO 'N' normal; ORIGEM 'E' made
-- from a receiving order.
ALTER TABLE KAVRO_PCP.PALLET ADD (
  SEQUENCIAL_PRODUTO     NUMBER(10),
  DATA_ABERTURA          DATE,
  USUARIO_ABERTURA       VARCHAR2(30),
  CODIGO_CLIENTE         NUMBER(10),
  ID_CAMARA              NUMBER(10),
  DESMONTAR_AUTOMATICO   NUMBER(1),
  ID_DESTINO_ABATE       NUMBER(10),
  TIPO                   CHAR(1),
  TARA_PALLET            NUMBER(15,3),
  TARA_RACK              NUMBER(15,3),
  TARA_STRECH            NUMBER(15,3),
  TARA_CANTONEIRA        NUMBER(15,3),
  ORIGEM                 CHAR(1),
  NOME_TERMINAL          VARCHAR2(100),
  QUANTIDADE_MINIMA      NUMBER(10),
  QUANTIDADE_MAXIMA      NUMBER(10),
  QUANTIDADE_PADRAO      NUMBER(10),
  ID_LAYOUT_EXP_PALLET   NUMBER(10),
  ID_LAYOUT_EXP_CAIXA    NUMBER(10),
  CODIGO_ALMOXARIFADO    NUMBER(10)
);
