#!/usr/bin/env python3
"""The shipped headers as an import wizard reads them: preprocessed with
nothing defined and no system headers (cpp -undef -nostdinc), each function
declared with its calling convention written out, the rest plain C that a C
parser takes once the conventions are removed; every function exported by
the library it belongs to, and every record laid out byte for byte as the
library's description (registers.json) gives it.

Usage: check_headers.py --cpp CPP --description registers.json
           --library VRX5120.h:EXPORTS --ftcspi ftcspi.h:EXPORTS
           --simulator vrx5120_sim.h:EXPORTS
EXPORTS is a file of the library's exported names, one a line ("-" for
none); on Linux the Windows names of ftcspi.h are taken through its own
Linux names (#define SPI_OpenEx ftcspi_open_ex)."""

import argparse
import json
import re
import subprocess
import sys

from pycparser import c_ast, c_parser

CONVENTION = {"library": "__cdecl", "ftcspi": "__stdcall", "simulator": "__cdecl"}
SIZES = {"int8_t": 1, "uint8_t": 1, "char": 1, "int16_t": 2, "uint16_t": 2,
         "int32_t": 4, "uint32_t": 4, "int64_t": 8, "uint64_t": 8}

failures = []


def fail(text):
    failures.append(text)


def preprocess(cpp, header):
    result = subprocess.run([cpp, "-undef", "-nostdinc", "-P", header],
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{header}: does not preprocess with nothing defined and no "
             f"system headers:\n{result.stderr}")
        return None
    return result.stdout


class Collector(c_ast.NodeVisitor):
    def __init__(self):
        self.functions = {}  # name -> [(argument name, type text)]
        self.records = {}    # name -> [(field, type, count)]
        self.pragmas = []    # (line order, text)
        self.record_order = []

    def visit_Pragma(self, node):
        self.pragmas.append((len(self.record_order), node.string))

    def visit_Decl(self, node):
        if isinstance(node.type, c_ast.FuncDecl):
            self.functions[node.name] = [
                (p.name, type_text(p.type))
                for p in (node.type.args.params if node.type.args else [])
                if not (isinstance(p, c_ast.Typename))]
        self.generic_visit(node)

    def visit_Typedef(self, node):
        struct = node.type.type if isinstance(node.type, c_ast.TypeDecl) else None
        if isinstance(struct, c_ast.Struct) and struct.decls:
            fields = []
            for d in struct.decls:
                count = 1
                t = d.type
                if isinstance(t, c_ast.ArrayDecl):
                    count = array_count(t.dim)
                    t = t.type
                fields.append((d.name, " ".join(t.type.names), count))
            self.records[node.name] = fields
            self.record_order.append(node.name)


def array_count(dim):
    if isinstance(dim, c_ast.Constant):
        return int(dim.value.rstrip("uU"), 0)
    fail(f"array size {dim} is no number after preprocessing")
    return 0


def type_text(t):
    if isinstance(t, c_ast.PtrDecl):
        return type_text(t.type) + " *"
    if isinstance(t, c_ast.ArrayDecl):
        return type_text(t.type) + " *"
    quals = " ".join(t.quals) + " " if getattr(t, "quals", None) else ""
    return quals + " ".join(t.type.names)


def packed_layout(fields):
    offset, layout = 0, []
    for name, ctype, count in fields:
        if ctype not in SIZES:
            fail(f"field {name}: type {ctype} is not a fixed-width type")
            return None, []
        layout.append((name, offset, ctype, count))
        offset += SIZES[ctype] * count
    return offset, layout


def check_header(role, header, text, exports, description, linux_names):
    convention = CONVENTION[role]
    for bad in ("__attribute__", 'extern "C"', "__declspec", "#include"):
        if bad in text:
            fail(f"{header}: '{bad}' on the path with nothing defined")
    # A C parser knows no calling conventions: each declaration must carry
    # its own, written out, and then it goes.
    declared = re.findall(r"\b(__cdecl|__stdcall)\s*\*?\s*(\w+)\s*\(", text)
    conventions = {name: c for c, name in declared}
    plain = re.sub(r"\b__(cdecl|stdcall)\b", "", text)
    try:
        ast = c_parser.CParser().parse(plain, filename=header)
    except Exception as error:  # pycparser's ParseError and lexer errors
        fail(f"{header}: not plain C: {error}")
        return set()
    found = Collector()
    found.visit(ast)
    if not found.functions:
        fail(f"{header}: no function declared")
    for name, arguments in found.functions.items():
        if conventions.get(name) != convention:
            fail(f"{header}: {name} is not declared {convention} "
                 f"(found {conventions.get(name)})")
        exported = linux_names.get(name, name) if linux_names is not None else name
        if exports is not None and exported not in exports:
            if linux_names is not None and name not in linux_names:
                continue  # a Windows-only function: checked on Windows
            fail(f"{header}: {name} is declared but {exported} is not exported")
        described = description["exports"].get(name)
        if role == "library":
            if described is None:
                fail(f"{header}: {name} is not among the library's exports")
            elif [a for a, _ in arguments] != [a["name"] for a in described]:
                fail(f"{header}: {name}'s arguments {arguments} differ from "
                     f"the library's {[a['name'] for a in described]}")
    if role == "library" and exports is not None:
        for name in sorted(exports - set(found.functions)):
            fail(f"{header}: exported {name} is not declared")
    if found.records:
        check_packing(header, found)
    wanted = description["sim_records" if role == "simulator" else "records"]
    for name, fields in found.records.items():
        size, layout = packed_layout(fields)
        record = wanted.get(name)
        if record is None:
            fail(f"{header}: record {name} is not in the description")
            continue
        if size != record["size"]:
            fail(f"{header}: {name} is {size} bytes packed, the library's {record['size']}")
        theirs = [(f["name"], f["offset"], f["type"], f.get("count", 1))
                  for f in record["fields"]]
        if layout != theirs:
            fail(f"{header}: {name} laid out as {layout}, the library's {theirs}")
    if role in ("library", "simulator"):
        for name in sorted(set(wanted) - set(found.records)):
            fail(f"{header}: the library's record {name} is not declared")
    return set(found.functions)


def check_packing(header, found):
    """Every record between #pragma pack(push, 1) and #pragma pack(pop)."""
    pushes = [at for at, text in found.pragmas
              if re.fullmatch(r"pack\s*\(\s*push\s*,\s*1\s*\)", text.strip())]
    pops = [at for at, text in found.pragmas
            if re.fullmatch(r"pack\s*\(\s*pop\s*\)", text.strip())]
    if not pushes or not pops:
        fail(f"{header}: records not inside #pragma pack(push, 1) ... pack(pop)")
        return
    if pushes[0] != 0 or pops[-1] != len(found.record_order):
        fail(f"{header}: a record lies outside #pragma pack(push, 1)")


def read_exports(path):
    if path == "-":
        return None
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip()}


def linux_names_of(header):
    with open(header, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    return dict(re.findall(r"^#define\s+((?:SPI|VRX5120)_\w+)\s+(\w+)\s*$", text, re.M))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpp", required=True)
    parser.add_argument("--description", required=True)
    parser.add_argument("--windows", action="store_true",
                        help="the exports are a DLL's: Windows names")
    for role in CONVENTION:
        parser.add_argument(f"--{role}", required=True, metavar="HEADER:EXPORTS")
    options = parser.parse_args()
    with open(options.description, encoding="utf-8") as f:
        description = json.load(f)
    description["exports"] = {e["name"]: e["arguments"] for e in description["exports"]}
    declared = {}
    simulator_exports = None
    for role in CONVENTION:
        header, exports_file = getattr(options, role).rsplit(":", 1)
        exports = read_exports(exports_file)
        if role != "library":
            simulator_exports = exports
        text = preprocess(options.cpp, header)
        if text is None:
            continue
        linux = None if options.windows or role != "ftcspi" else linux_names_of(header)
        declared[role] = check_header(role, header, text, exports, description, linux)
    # Every name the simulated FTCSPI.dll exports is declared in one of its
    # two headers.
    if options.windows and simulator_exports is not None:
        both = declared.get("ftcspi", set()) | declared.get("simulator", set())
        for name in sorted(simulator_exports - both):
            fail(f"the simulated FTCSPI exports {name}, which no header declares")
    if failures:
        print("\n".join(failures))
        return 1
    print(f"headers parse with nothing defined: "
          f"{sum(len(d) for d in declared.values())} functions checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
