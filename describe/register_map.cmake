# cmake -DJSON=<registers.json> -DOUT=<register-map.html> -P this file
# The register map as one self-contained HTML page (inline CSS, no script):
# every register read_reg reads back, bits 7..0 as cells, each field spanning
# its bits under its name (b7, b4_2, ...) and the exports that write it, then per run its fields with each
# writing export's limit. A run of several data bytes sends its highest run
# bits first: its first register holds run bits 8n-1..8n-8.
cmake_minimum_required(VERSION 3.25)
file(READ ${JSON} json)

function(html_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(hex out value)
  math(EXPR text "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" digits "${text}")
  string(LENGTH "${digits}" length)
  if(length LESS 2)
    set(digits "0${digits}")
  endif()
  string(TOLOWER "${digits}" digits)
  set(${out} "0x${digits}" PARENT_SCOPE)
endfunction()

function(bit_range out msb lsb)
  if(msb EQUAL lsb)
    set(${out} "${msb}" PARENT_SCOPE)
  else()
    set(${out} "${msb}..${lsb}" PARENT_SCOPE)
  endif()
endfunction()

# Every writer of a run: "export|json:path:to:the:run", in the order blocks,
# write_reg's steps, the test registers' exports. The runs by name, in first
# seen order.
set(writers "")
string(JSON count LENGTH "${json}" blocks)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON export GET "${json}" blocks ${i} export)
  list(APPEND writers "${export}|blocks:${i}:run")
endforeach()
string(JSON export GET "${json}" write_reg export)
string(JSON count LENGTH "${json}" write_reg steps)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(APPEND writers "${export}|write_reg:steps:${i}:run")
endforeach()
string(JSON count LENGTH "${json}" test_registers)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON export MEMBER "${json}" test_registers ${i})
  string(JSON steps LENGTH "${json}" test_registers ${export})
  math(EXPR last_step "${steps} - 1")
  foreach(s RANGE ${last_step})
    list(APPEND writers "${export}|test_registers:${export}:${s}:run")
  endforeach()
endforeach()

set(runs "")
set(writer_index 0)
foreach(writer IN LISTS writers)
  string(FIND "${writer}" "|" bar)
  string(SUBSTRING "${writer}" 0 ${bar} export)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${writer}" ${bar} -1 path)
  string(REPLACE ":" ";" path "${path}")
  string(JSON run GET "${json}" ${path})
  string(JSON name GET "${run}" name)
  if(NOT name IN_LIST runs)
    list(APPEND runs ${name})
    set(run_${name} "${run}")
    set(writers_${name} "")
    string(JSON registers LENGTH "${run}" registers)
    math(EXPR last "${registers} - 1")
    foreach(r RANGE ${last})
      string(JSON address GET "${run}" registers ${r})
      set(register_${address} "${name}|${r}|${registers}")
    endforeach()
  endif()
  list(APPEND writers_${name} ${writer_index})
  set(writer_${writer_index}_export ${export})
  set(writer_${writer_index}_run "${run}")
  math(EXPR writer_index "${writer_index} + 1")
endforeach()

# A run's fields by register name: those of every writer, first seen first.
foreach(name IN LISTS runs)
  set(fields_${name} "")
  foreach(w IN LISTS writers_${name})
    set(run "${writer_${w}_run}")
    string(JSON count LENGTH "${run}" fields)
    math(EXPR last "${count} - 1")
    foreach(f RANGE ${last})
      string(JSON field GET "${run}" fields ${f})
      string(JSON field_name GET "${field}" register_name)
      if(NOT field_name IN_LIST fields_${name})
        list(APPEND fields_${name} ${field_name})
        set(field_${name}_${field_name} "${field}")
      endif()
    endforeach()
  endforeach()
endforeach()

# What a writer does with a field: its limit, or how it is sent unlimited.
function(field_rule out field)
  string(JSON kind GET "${field}" kind)
  string(JSON limit_type TYPE "${field}" limit)
  string(JSON limit GET "${field}" limit)
  string(JSON masked GET "${field}" masked)
  string(JSON back GET "${field}" written_back)
  if(NOT limit_type STREQUAL "NULL")
    hex(limit_hex ${limit})
    set(text "at most ${limit} (${limit_hex})")
    if(back)
      string(APPEND text ", a higher value is sent as the limit and written back")
    endif()
  elseif(kind STREQUAL "flag")
    set(text "flag, no limit: shifted unmasked into its data byte")
  elseif(masked)
    set(text "no limit: only its bits are sent")
  else()
    set(text "no limit: shifted whole into its bits")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The map: a row per register, bit 7 first.
set(rows "")
set(register_count 0)
string(JSON count LENGTH "${json}" read_back)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON address GET "${json}" read_back ${i})
  math(EXPR register_count "${register_count} + 1")
  hex(address_hex ${address})
  if(NOT DEFINED register_${address})
    message(FATAL_ERROR "register ${address_hex} is read back but no run writes it")
  endif()
  string(REPLACE "|" ";" place "${register_${address}}")
  list(GET place 0 name)
  list(GET place 1 index)
  list(GET place 2 bytes)
  math(EXPR low "(${bytes} - 1 - ${index}) * 8")
  math(EXPR high "${low} + 7")
  set(title "${name}")
  set(detail "")
  if(bytes GREATER 1)
    math(EXPR sent "${index} + 1")
    set(detail "run bits ${high}..${low}, data byte ${sent} of ${bytes}")
  endif()
  # Which field slice owns each bit.
  foreach(bit RANGE 7)
    set(owner_${bit} "")
  endforeach()
  foreach(field_name IN LISTS fields_${name})
    set(field "${field_${name}_${field_name}}")
    string(JSON kind GET "${field}" kind)
    string(JSON slices LENGTH "${field}" slices)
    math(EXPR width 0)
    math(EXPR last_slice "${slices} - 1")
    foreach(s RANGE ${last_slice})
      string(JSON msb GET "${field}" slices ${s} msb)
      string(JSON lsb GET "${field}" slices ${s} lsb)
      math(EXPR width "${width} + ${msb} - ${lsb} + 1")
    endforeach()
    foreach(s RANGE ${last_slice})
      string(JSON msb GET "${field}" slices ${s} msb)
      string(JSON lsb GET "${field}" slices ${s} lsb)
      string(JSON value_lsb GET "${field}" slices ${s} value_lsb)
      if(msb LESS low OR lsb GREATER high)
        continue()
      endif()
      set(top ${msb})
      if(top GREATER high)
        set(top ${high})
      endif()
      set(bottom ${lsb})
      if(bottom LESS low)
        set(bottom ${low})
      endif()
      math(EXPR value_high "${value_lsb} + ${top} - ${lsb}")
      math(EXPR value_low "${value_lsb} + ${bottom} - ${lsb}")
      math(EXPR span "${top} - ${bottom} + 1")
      set(label "<b>${field_name}</b>")
      if(NOT span EQUAL width)
        bit_range(range ${value_high} ${value_low})
        string(APPEND label "<small>value bits ${range}</small>")
      endif()
      set(class ${kind})
      string(JSON limit_type TYPE "${field}" limit)
      if(NOT limit_type STREQUAL "NULL")
        set(class limited)
      endif()
      math(EXPR top_bit "${top} - ${low}")
      math(EXPR bottom_bit "${bottom} - ${low}")
      set(key "${field_name}.${s}")
      set(cell_${key} "<td colspan=\"${span}\" class=\"${class}\">${label}</td>")
      foreach(bit RANGE ${bottom_bit} ${top_bit})
        set(owner_${bit} "${key}")
      endforeach()
    endforeach()
  endforeach()
  set(cells "")
  set(previous "-")
  foreach(bit RANGE 7 0 -1)
    set(key "${owner_${bit}}")
    if(key STREQUAL "")
      string(APPEND cells "<td class=\"unused\">–</td>")
    elseif(NOT key STREQUAL previous)
      string(APPEND cells "${cell_${key}}")
    endif()
    set(previous "${key}")
    if(key STREQUAL "")
      set(previous "-")
    endif()
  endforeach()
  if(detail)
    set(detail "<small>${detail}</small>")
  endif()
  set(exports "")
  foreach(w IN LISTS writers_${name})
    if(NOT writer_${w}_export IN_LIST exports)
      list(APPEND exports ${writer_${w}_export})
    endif()
  endforeach()
  list(JOIN exports ", " exports)
  string(APPEND rows "<tr id=\"r${address_hex}\"><th class=\"address\">${address_hex}</th>"
    "<th class=\"name\"><a href=\"#${name}\">${title}</a>${detail}</th>${cells}"
    "<td class=\"writers\">${exports}</td></tr>\n")
endforeach()

# Per run: its registers, fields, and every writer's rule for each field.
set(sections "")
foreach(name IN LISTS runs)
  set(run "${run_${name}}")
  string(JSON registers LENGTH "${run}" registers)
  math(EXPR last "${registers} - 1")
  set(addresses "")
  foreach(r RANGE ${last})
    string(JSON address GET "${run}" registers ${r})
    hex(address_hex ${address})
    list(APPEND addresses "<a href=\"#r${address_hex}\">${address_hex}</a>")
  endforeach()
  list(JOIN addresses ", " addresses)
  set(exports "")
  foreach(w IN LISTS writers_${name})
    if(NOT writer_${w}_export IN_LIST exports)
      list(APPEND exports ${writer_${w}_export})
    endif()
  endforeach()
  list(JOIN exports ", " export_text)
  string(APPEND sections "<section id=\"${name}\"><h3>${name}</h3>\n"
    "<p>Registers ${addresses} (in sending order); written by ${export_text}.</p>\n"
    "<table class=\"fields\"><tr><th>Field</th><th>Record member</th>"
    "<th>Run bits</th><th>Limit, by export</th></tr>\n")
  foreach(field_name IN LISTS fields_${name})
    set(field "${field_${name}_${field_name}}")
    string(JSON member GET "${field}" member)
    string(JSON slices LENGTH "${field}" slices)
    math(EXPR last_slice "${slices} - 1")
    set(bits "")
    foreach(s RANGE ${last_slice})
      string(JSON msb GET "${field}" slices ${s} msb)
      string(JSON lsb GET "${field}" slices ${s} lsb)
      string(JSON value_lsb GET "${field}" slices ${s} value_lsb)
      bit_range(range ${msb} ${lsb})
      if(slices GREATER 1)
        math(EXPR value_high "${value_lsb} + ${msb} - ${lsb}")
        bit_range(value_range ${value_high} ${value_lsb})
        string(APPEND range " (value bits ${value_range})")
      endif()
      list(APPEND bits "${range}")
    endforeach()
    list(JOIN bits ", " bits)
    set(rules "")
    foreach(w IN LISTS writers_${name})
      set(writer_run "${writer_${w}_run}")
      set(rule "does not read it from its record")
      string(JSON count LENGTH "${writer_run}" fields)
      math(EXPR last_field "${count} - 1")
      foreach(f RANGE ${last_field})
        string(JSON other GET "${writer_run}" fields ${f} register_name)
        if(other STREQUAL field_name)
          string(JSON writer_field GET "${writer_run}" fields ${f})
          field_rule(rule "${writer_field}")
        endif()
      endforeach()
      html_text(rule "${rule}")
      list(APPEND rules "<li><code>${writer_${w}_export}</code>: ${rule}</li>")
    endforeach()
    list(JOIN rules "" rules)
    string(APPEND sections "<tr><td><code>${field_name}</code></td>"
      "<td><code>${member}</code></td><td>${bits}</td><td><ul>${rules}</ul></td></tr>\n")
  endforeach()
  string(APPEND sections "</table></section>\n")
endforeach()

file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>VRX5120 register map</title>
<style>
body { font-family: sans-serif; margin: 2em; color: #1b1b1b; background: #fff; }
table { border-collapse: collapse; }
th, td { border: 1px solid #777; padding: 0.3em 0.5em; }
table.map td { text-align: center; min-width: 4.5em; }
table.map th.address { font-family: monospace; }
table.map th.name, table.map td.writers { text-align: left; }
small { display: block; font-weight: normal; font-size: 0.75em; color: #444; }
td.flag { background: #cfe3ff; }
td.value { background: #d6f5d6; }
td.limited { background: #ffe2b8; }
td.unused { background: #eee; color: #999; }
table.fields td { vertical-align: top; }
table.fields ul { margin: 0; padding-left: 1.2em; }
.key span { padding: 0.1em 0.6em; border: 1px solid #777; margin-right: 0.5em; }
</style>
</head>
<body>
<h1>VRX5120 register map</h1>
<p>The ${register_count} registers that <code>read_reg</code> reads back, bit 7
first; each field spans its bits under the name its record and the README give
it. A run of several data bytes sends its highest run bits first, from the
register with the highest address. Written from registers.json at build time.</p>
<p class=\"key\"><span style=\"background:#cfe3ff\">flag</span>
<span style=\"background:#d6f5d6\">value</span>
<span style=\"background:#ffe2b8\">value with a limit</span>
<span style=\"background:#eee\">not written</span></p>
<h2>Registers</h2>
<table class=\"map\">
<tr><th>Address</th><th>Register</th><th>7</th><th>6</th><th>5</th><th>4</th><th>3</th><th>2</th><th>1</th><th>0</th><th>Written by</th></tr>
${rows}</table>
<h2>Fields and their limits</h2>
${sections}</body>
</html>
")
