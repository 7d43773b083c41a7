"""Writes a C++ source that holds one file's bytes as a constant array."""
import sys

symbol, src, out = sys.argv[1:4]
data = open(src, "rb").read()
lines = []
for i in range(0, len(data), 32):
    lines.append(",".join(str(b) for b in data[i:i + 32]))
body = ",\n".join(lines) if data else "0"
with open(out, "w", encoding="ascii") as f:
    f.write("#include <cstddef>\n")
    f.write(f"extern const unsigned char {symbol}[] = {{\n{body}\n}};\n")
    f.write(f"extern const std::size_t {symbol}_size = {len(data)};\n")
