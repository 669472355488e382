# Prints what pandas reads from a Stata file, one item a line, for the interop tests:
#   var NAME "LABEL" FORMAT labels=NAME    each variable in file order
#   label NAME VALUE=TEXT ...       each value label, entries in file order
#   case I V1|V2|...                each case; missing values as .a, .b ... or "."
import sys

import pandas as pd

path = sys.argv[1]
reader = pd.io.stata.StataReader(path)
# pandas cannot turn day numbers into dates in a column that keeps missing-value codes, so the
# dates come from a second reading.
frame = reader.read(convert_missing=True, convert_categoricals=False, convert_dates=False)
dates = pd.read_stata(path, convert_categoricals=False, convert_dates=True)
for name, fmt in zip(reader.varlist, reader.fmtlist):
    if fmt.startswith("%d"):
        frame[name] = dates[name]
labels = reader.variable_labels()
value_labels = reader.value_labels()
label_names = dict(zip(reader.varlist, reader.lbllist))
formats = dict(zip(reader.varlist, reader.fmtlist))
for name in frame.columns:
    print(f'var {name} "{labels[name]}" {formats[name]} labels={label_names[name]}')
for name, entries in value_labels.items():
    print("label " + name + " " + " ".join(f"{k}={v}" for k, v in entries.items()))


def show(value):
    if isinstance(value, pd.io.stata.StataMissingValue):
        return value.string
    if value is pd.NaT:
        return "."
    if isinstance(value, pd.Timestamp):
        return value.strftime("%Y-%m-%d")
    if isinstance(value, float):
        if value != value:
            return "."
        return repr(int(value)) if value == int(value) else repr(value)
    # One case a line: line ends inside a text are written as \n.
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


for index, row in frame.iterrows():
    print(f"case {index} " + "|".join(show(v) for v in row))
