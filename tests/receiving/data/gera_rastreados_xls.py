# Writes rastreados.xls, the traceability fixture in the Excel 97-2003 format
# (run once with python3-xlwt; the file is kept beside this script). The same
# sheet is written as XLSX by the tests with libxlsxwriter.
import datetime
import xlwt

CABECALHOS = ["SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH", "Raça",
              "SEXO", "DIA", "Maturação", "Desclassificação Manual"]
data = xlwt.easyxf(num_format_str="dd/mm/yyyy")
data_hora = xlwt.easyxf(num_format_str="dd/mm/yyyy hh:mm")
LINHAS = [
    [1, 1, 11, None, (datetime.datetime(2026, 12, 14), data), "Boi", "Até 24 meses", 5.8, "Nelore", "m", "SEG",
     3, "Hematoma"],
    [2, 2, "11", 1234, None, None, None, None, None, "F", None, None, None],
    [3, None, 11, None, (datetime.datetime(2026, 12, 15, 6, 30), data_hora), "vaca", None, 6.25, None, None,
     "TER", None, None],
]

livro = xlwt.Workbook(encoding="utf-8")
folha = livro.add_sheet("Rastreados")
for c, texto in enumerate(CABECALHOS):
    folha.write(0, c, texto)
for l, linha in enumerate(LINHAS, start=1):
    for c, valor in enumerate(linha):
        if valor is None:
            continue
        if isinstance(valor, tuple):
            folha.write(l, c, valor[0], valor[1])
        else:
            folha.write(l, c, valor)
livro.save("rastreados.xls")
