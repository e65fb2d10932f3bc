# The cases of the tool's tests, one tool_case() each (see run_case.cmake):
#   tool_case(NAME [SETUP cmd... [&& cmd...]] ARGS args... EXIT status
#             [STDOUT regex...] [STDERR regex...] [LOG regex...]
#             [NOT_STDOUT regex...] [NOT_STDERR regex...] [NOTHING_SENT]
#             [STATE_UNCHANGED]
#             [STATE fixture])
# @FIXTURES@ is the fixture folder, @WORK@ the case's own scratch folder.

# ---- apply ---------------------------------------------------------------
# Every row goes out as it stands, one data byte each; the read-back covers
# a register outside read_reg's list with a read of its own (0x97).
tool_case(apply_good_table_sends_rows_unchanged_and_verifies
  ARGS -q apply @FIXTURES@/tables/good-table.csv --verify
  EXIT 0
  STDOUT "good-table.csv: 5 rows sent\n"
         "verify: 4 registers written, all read back as written"
  STDERR "good-table.csv:5: command byte 0x4b announces 3 data bytes; one is sent, to register 0x0b"
         "good-table.csv:6: command byte 0x85 has the read flag set"
  LOG "^write 0x01 0xb3\nwrite 0x02 0xb5\nwrite 0x4b 0x12\nwrite 0x85 0x00\nwrite 0x17 0x5a\nread 0x97 -> 0x5a\nread 0x80 -> "
  NOT_STDERR "rows ")

tool_case(apply_missing_field
  ARGS apply @FIXTURES@/tables-refused/missing-field.csv EXIT 2 NOTHING_SENT
  STDERR "missing-field.csv:2: missing data byte" "nothing was sent")
tool_case(apply_extra_field
  ARGS apply @FIXTURES@/tables-refused/extra-field.csv EXIT 2 NOTHING_SENT
  STDERR "extra-field.csv:2: extra field '0x09'")
tool_case(apply_not_a_number
  ARGS apply @FIXTURES@/tables-refused/not-a-number.csv EXIT 2 NOTHING_SENT
  STDERR "not-a-number.csv:2: data byte 'seven' is not a number")
tool_case(apply_value_above_255
  ARGS apply @FIXTURES@/tables-refused/above-255.csv EXIT 2 NOTHING_SENT
  STDERR "above-255.csv:2: data byte 256 is above 255")
tool_case(apply_table_without_rows
  ARGS apply @FIXTURES@/tables-refused/no-rows.csv EXIT 2 NOTHING_SENT
  STDERR "no-rows.csv: no rows")
tool_case(apply_unreadable_table
  ARGS apply @WORK@/missing.csv EXIT 2 NOTHING_SENT
  STDERR "cannot read register table .*missing.csv: No such file")

# A first line is a header only if made of words: a row with a typo, or
# with blanks for delimiters, is an error with its line.
tool_case(apply_first_row_with_a_typo_is_no_header
  ARGS apply @FIXTURES@/tables-refused/table-typo-first-row.csv EXIT 2 NOTHING_SENT
  STDERR "table-typo-first-row.csv:1: command byte 'O1' is not a number"
         "table-typo-first-row.csv:1: data byte 'B3' is not a number")
tool_case(apply_blank_separated_row_is_no_header
  ARGS apply @FIXTURES@/tables-refused/table-blank-separated.csv EXIT 2 NOTHING_SENT
  STDERR "table-blank-separated.csv:1: '0x01 0xb3': cells are separated by")
tool_case(apply_header_may_end_in_a_delimiter
  ARGS -q apply @FIXTURES@/tables/table-header-trailing-delimiter.csv EXIT 0
  LOG "^write 0x01 0xb3\n$")
# A byte order mark at the start is skipped; anywhere else it is shown.
tool_case(apply_byte_order_mark_is_skipped
  ARGS -q apply @FIXTURES@/tables/table-bom.csv EXIT 0 LOG "^write 0x01 0xb3\n$")
tool_case(apply_byte_order_mark_in_a_cell_is_shown
  ARGS apply @FIXTURES@/tables-refused/table-bom-in-cell.csv EXIT 2 NOTHING_SENT
  STDERR "table-bom-in-cell.csv:2: data byte '\\\\xef\\\\xbb\\\\xbf0xb3' is not a number")
# Every delimiter with blanks around it, every line end.
tool_case(apply_delimiters_with_blanks_around
  ARGS -q apply @FIXTURES@/tables/table-blanks-around-delimiters.csv EXIT 0
  LOG "^write 0x01 0xb3\nwrite 0x02 0x10\nwrite 0x19 0x5a\n$")
tool_case(apply_cr_and_crlf_line_ends
  ARGS -q apply @FIXTURES@/tables/table-cr-and-crlf.csv EXIT 0
  LOG "^write 0x01 0xb3\nwrite 0x02 0x10\nwrite 0x19 0x5a\n$")
# Messages show control bytes escaped, do not stop at a NUL, cut long cells.
tool_case(apply_nul_byte_does_not_end_the_message
  ARGS apply @FIXTURES@/tables-refused/table-nul-byte.csv EXIT 2 NOTHING_SENT
  STDERR "table-nul-byte.csv:1: data byte '0x\\\\0b3' is not a number"
         "table-nul-byte.csv:2: data byte 0x300 is above 255\nnothing was sent")
tool_case(apply_control_bytes_are_escaped
  ARGS apply @FIXTURES@/tables-refused/table-control-bytes.csv EXIT 2 NOTHING_SENT
  STDERR "data byte '\\\\x1b\\[31mred' is not a number")
tool_case(apply_long_cell_is_cut
  ARGS apply @FIXTURES@/tables-refused/table-long-cell.csv EXIT 2 NOTHING_SENT
  STDERR "data byte 'a+\\.\\.\\. \\(300 bytes\\)' is not a number"
  NOT_STDERR "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")

# A failed row is reported and the rest still sent; verify shows the
# register that did not take, and the exit status the failure.
tool_case(apply_failed_row_is_reported_and_verify_shows_it
  ARGS -q --sim-fail 3:4 apply @FIXTURES@/tables/good-table.csv --verify
  EXIT 4
  STDERR "good-table.csv:5: row 0x4b,0x12: load_excel failed: FTCSPI status 4, I/O error"
         "1 of 5 rows failed"
  STDOUT "verify: register 0x0b \\(DAC_A_CFG\\) reads 0x00, line 5 wrote 0x12"
         "verify: 4 registers written, 1 read back differently"
  LOG "write 0x4b 0x12 \\(status 4\\)\nwrite 0x85")

# The page draws the read-back of --verify: without it --html is refused.
tool_case(apply_html_needs_verify
  ARGS apply @FIXTURES@/tables/good-table.csv --html @WORK@/p.html
  EXIT 2 NOTHING_SENT STDERR "--html requires --verify")

# Not a terminal: plain progress lines, no carriage returns, after the
# adapter's lines.
tool_case(apply_progress_as_plain_lines
  ARGS apply @FIXTURES@/tables/good-table.csv
  EXIT 0
  STDERR "rows 0/5, 1 s left\n" "rows 5/5 sent in [0-9.]+ s\n"
         "FTCSPI library: [^\n]*\nvrx5120: adapter [^\n]* open[^\n]*\nrows 0/5"
  NOT_STDERR "\r")

# ---- set -----------------------------------------------------------------
tool_case(set_reports_bytes_and_limited_fields
  ARGS set TXCFG b7=1 b6=0 b5=1 b4_2=9 b1_0=7
  EXIT 0
  STDOUT "TXCFG: sent 0x01 0xb3\n  b4_2: 9 was limited to 4\n  b1_0: 7 was limited to 3\n$"
  LOG "^write 0x01 0xb3\n$")
tool_case(set_freqnco_reports_the_tuning_word
  ARGS set FREQNCO frequency=10000000 clock=100000000 multiplier_code=1
  EXIT 0
  STDOUT "FREQNCO: sent 0x66 0x06 0x66 0x66 0x66 \\(tuning word 0x06666666\\)")
tool_case(set_dac_current_shows_the_six_transfers
  ARGS set dac_current PLLTest.b7=1 DACTest2.b7_5=5 DACTest2.b4_1=3
       Functional_test.b3_0=0x1f
  EXIT 0
  STDOUT "DAC_Current: sent 0x10 0x80. 0x11 0x00. 0x12 0x00. 0x13 0xa6. 0x14 0x00. 0x19 0x1f\n")
tool_case(set_flag_other_than_0_or_1_is_sent_with_a_note
  ARGS set minus b1=2
  EXIT 0
  STDOUT "minus: sent 0x0f 0x04"
  STDERR "note: b1 is 2, not 0 or 1")

# No field at all is refused; --zero says all zeros is meant.
tool_case(set_without_fields_is_refused
  ARGS set TXCFG EXIT 2 NOTHING_SENT
  STDERR "set TXCFG: no field given \\(fields: b7 b6 b5 b4_2 b1_0\\); --zero")
tool_case(set_zero_sends_every_field_as_0
  ARGS set TXCFG --zero EXIT 0 LOG "^write 0x01 0x00\n$")
# A value wider than its field: what went out in its bits, and what the rest
# set, like the limit notes.
tool_case(set_value_wider_than_its_bits_is_noted
  ARGS set DAC_B_CFG b13_8=0x41 EXIT 0
  STDOUT "DAC_B_CFG: sent 0x4e 0x00 0x01 0x00\n  b13_8: 65 does not fit its 6 bits: 1 was sent in them\n$")
tool_case(set_value_spilling_into_another_field_is_noted
  ARGS set DAC_Current DACTest2.b4_1=0xff EXIT 0
  STDOUT "  DACTest2.b4_1: 255 does not fit its 4 bits: 15 was sent in them, and DACTest2.b7_5 went out as 7\n$")
tool_case(set_flag_spilling_into_a_reserved_bit_is_noted
  ARGS set minus b1=2 EXIT 0
  STDOUT "  b1: 2 does not fit its 1 bit: 0 was sent in it, and reserved bits 0x04 went out set\n$")
# Status 0xffffffff reads as -1: the divisor says it is no zero divisor.
tool_case(set_freqnco_status_0xffffffff_is_not_a_zero_divisor
  ARGS --sim-fail 1:4294967295 set FREQNCO frequency=5 clock=100 EXIT 4
  STDOUT "FREQNCO: sent 0x66 "
  STDERR "FREQNCO failed: FTCSPI status 4294967295"
  NOT_STDERR "zero clock divisor" "nothing was sent"
  LOG "^write 0x66 .*\\(status 4294967295\\)\n$")
# Each subcommand's help lists its blocks and fields.
tool_case(set_help_lists_blocks_and_fields
  ARGS set --help EXIT 0 STATE_UNCHANGED
  STDOUT "\n  TXCFG +b7 b6 b5 b4_2 b1_0\n" "\n  DAC_Current +PLLTest.b7 PLLTest.b6 ")
tool_case(read_help_lists_blocks_and_fields
  ARGS read --help EXIT 0 STATE_UNCHANGED
  STDOUT "\n  DAC_A_CFG +0x0b: b7 b6 b23_22_15_14 b13_8 b21_16_5_0\n"
         "\n  DAC_Current +all of PLLTest DACTest0 ")
tool_case(write_help_lists_records_and_fields
  ARGS write --help EXIT 0 STATE_UNCHANGED
  STDOUT "\n  FREQNCO +frequency\n" "\n  DAC_B_AUX +b15 b9_0\n")

tool_case(set_unknown_block
  ARGS set TXCGF b7=1 EXIT 2 NOTHING_SENT
  STDERR "unknown block 'TXCGF' \\(blocks: COMMon TXCFG")
tool_case(set_unknown_field
  ARGS set TXCFG b3=1 EXIT 2 NOTHING_SENT
  STDERR "set TXCFG: unknown field 'b3' \\(fields: b7 b6 b5 b4_2 b1_0\\)")
tool_case(set_value_wider_than_its_field
  ARGS set DAC_A_AUX b9_0=0x10000 EXIT 2 NOTHING_SENT
  STDERR "b9_0 65536 does not fit the field: 0..65535 \\(16 bits\\)")
tool_case(set_negative_value_for_unsigned_field
  ARGS set TXCFG b4_2=-1 EXIT 2 NOTHING_SENT
  STDERR "b4_2 -1 does not fit the field: 0..255")
tool_case(set_value_not_a_number
  ARGS set PHINCO b15_0=12ab EXIT 2 NOTHING_SENT
  STDERR "b15_0 value '12ab' is not a number")
tool_case(set_word_without_equals
  ARGS set TXCFG b7 EXIT 2 NOTHING_SENT
  STDERR "'b7' is not field=value")
tool_case(set_field_given_twice
  ARGS set TXCFG b7=1 B7=0 EXIT 2 NOTHING_SENT
  STDERR "b7 is given twice")
tool_case(set_freqnco_needs_a_clock
  ARGS set FREQNCO frequency=5 EXIT 2 NOTHING_SENT
  STDERR "clock=... is required")
tool_case(set_freqnco_zero_clock_divisor
  ARGS set FREQNCO frequency=5 clock=0x80000000 EXIT 4 NOTHING_SENT
  STDERR "FREQNCO failed: zero clock divisor")
tool_case(set_ftcspi_failure_is_named
  ARGS --sim-fail 1:0xdeadbeef set TXCFG b7=1
  EXIT 4
  STDOUT "TXCFG: sent 0x01 0x80"
  STDERR "TXCFG failed: FTCSPI status 3735928559 \\(0xdeadbeef\\), not an FTCSPI status")

# ---- read: each block decoded from what set packed --------------------------
tool_case(read_common
  SETUP set COMMon b7=1 b2=1 b0=1 ARGS read COMMon EXIT 0
  STDOUT "^0x00 +COMMon +0x85 +b7=1 b6=0 b5=0 b4=0 b3=0 b2=1 b1=0 b0=1\n$"
  LOG "^read 0x80 -> 0x85\n$")
tool_case(read_txcfg
  SETUP set TXCFG b7=1 b5=1 b4_2=4 b1_0=3 ARGS read 0x01 EXIT 0
  STDOUT "^0x01 +TXCFG +0xb3 +b7=1 b6=0 b5=1 b4_2=4 b1_0=3\n$")
tool_case(read_pllcfg_shows_bit_6_no_field_owns
  SETUP set PLLCFG b5=2 b4_3=2 b2_1=1 b0=1 ARGS read PLLCFG EXIT 0
  STDOUT "0x02 +PLLCFG +0x53 +b7=0 b5=0 b4_3=2 b2_1=1 b0=1 reserved=0x40\n$")
tool_case(read_freqnco_over_its_run
  SETUP set FREQNCO frequency=10000000 clock=100000000 multiplier_code=1
  ARGS read 0x04 EXIT 0
  STDOUT "^0x06..0x03 +FREQNCO +0x06 0x66 0x66 0x66 +b31_0=0x06666666\n$"
  LOG "^read 0x86 -> 0x06\nread 0x85 -> 0x66\nread 0x84 -> 0x66\nread 0x83 -> 0x66\n$")
tool_case(read_phinco
  SETUP set PHINCO b15_0=0x1234 ARGS read PHINCO EXIT 0
  STDOUT "0x08..0x07 +PHINCO +0x12 0x34 +b15_0=0x1234")
tool_case(read_dac_cfg_split_fields
  SETUP set DAC_B_CFG b7=1 b23_22_15_14=9 b13_8=0x15 b21_16_5_0=0x5a5
  ARGS read DAC_B_CFG EXIT 0
  STDOUT "0x0e..0x0c +DAC_B_CFG +0x96 0x55 0xa5 +b7=1 b6=0 b23_22_15_14=9 b13_8=0x15 b21_16_5_0=0x5a5")
tool_case(read_dac_aux_reversed_field
  SETUP set DAC_A_AUX b15=1 b9_0=0x2d6 ARGS read 0x1a EXIT 0
  STDOUT "0x1b..0x1a +DAC_A_AUX +0x82 0xb5 +b15=1 b9_0=0x2d6\n$")
tool_case(read_test_registers
  SETUP set DAC_Current DACTest1.b7_1=0x2a DACTest3.b7_5=5 DACTest3.b4_1=3
                         Functional_test.b6=1 Functional_test.b3_0=10
        && set minus b1=1
  ARGS read EXIT 0
  STDOUT "0x0f +minus +0x02 +b1=1 b0=0\n"
         "0x12 +DACTest1 +0x54 +b7_1=0x2a\n"
         "0x14 +DACTest3 +0xa6 +b7_5=5 b4_1=3\n"
         "0x19 +Functional_test +0x4a +b6=1 b5=0 b4=0 b3_0=10\n")
# read takes every block set takes: DAC_Current's six registers.
tool_case(read_dac_current_reads_its_six_registers
  SETUP set DAC_Current DACTest2.b7_5=5 Functional_test.b3_0=10
  ARGS read DAC_Current EXIT 0
  STDOUT "^0x10 +PLLTest +0x00 +b7=0 b6=0\n0x11 +DACTest0 .*\n0x13 +DACTest2 +0xa0 +b7_5=5 b4_1=0\n.*0x19 +Functional_test +0x0a +b6=0 b5=0 b4=0 b3_0=10\n$"
  LOG "^read 0x90 -> 0x00\nread 0x91 -> 0x00\nread 0x92 -> 0x00\nread 0x93 -> 0xa0\nread 0x94 -> 0x00\nread 0x99 -> 0x0a\n$")
tool_case(read_all_reads_the_26_registers_once
  ARGS read EXIT 0 STATE seed-state
  STDOUT "^0x00 +COMMon +0x11 .*\n0x1d..0x1c +DAC_B_AUX +0xff 0xee +b15=1 b9_0=0x3bb reserved=0x7c00\n$"
  LOG "^read 0x80 -> 0x11\nread 0x80 -> 0x11\nread 0x81 .*read 0x94 -> 0x66\nread 0x99 -> 0xbb\nread 0x9a.*read 0x9d -> 0xff\n$")
tool_case(read_unowned_register
  ARGS read 0x17 --all EXIT 0 STATE seed-state
  STDOUT "^0x17 +- +0x99 +\\(no fields\\)\n0x00 +COMMon"
  LOG "^read 0x97 -> 0x99\nread 0x80")
tool_case(read_json
  SETUP set TXCFG b7=1 b4_2=4 ARGS read TXCFG --json EXIT 0
  STDOUT "\"block\": \"TXCFG\"" "\"values\": \\[\n +144\n +\\]"
         "\"fields\": {\n +\"b7\": 1,\n +\"b6\": 0,\n +\"b5\": 0,\n +\"b4_2\": 4,\n +\"b1_0\": 0\n +}")
tool_case(read_address_out_of_range
  ARGS read 0x20 EXIT 2 NOTHING_SENT STDERR "register address 0x20 is above 0x1f")
tool_case(read_unknown_block
  ARGS read TXCFGG EXIT 2 NOTHING_SENT
  STDERR "'TXCFGG' is neither a register address")
# With --json the page is written without a line among the JSON.
tool_case(read_json_with_html_keeps_stdout_json
  ARGS -q read --json --html @WORK@/p.html EXIT 0
  STDOUT "^.\n  {\n    \"block\": \"COMMon\"" "\n  }\n.\n$"
  NOT_STDOUT "register page")
tool_case(read_failure_is_named
  ARGS --sim-fail 2:5 read PHINCO EXIT 4
  STDERR "read_reg failed: FTCSPI status 5, insufficient resources")

# ---- write ---------------------------------------------------------------
tool_case(write_sends_nine_runs_and_reports_limits
  ARGS write @FIXTURES@/configurations/good-config.json
  EXIT 0
  STDOUT "good-config.json: configuration written \\(9 register runs\\)\n"
         "  TXCFG.b4_2: 9 was limited to 4\n  PLLCFG.b4_3: 3 was limited to 2\n  DAC_A_CFG.b13_8: 64 was limited to 63\n  DAC_B_CFG.b23_22_15_14: 32 was limited to 15\n  DAC_B_CFG.b13_8: 65 was limited to 63\n  DAC_B_AUX.b9_0: 0xffff was limited to 0x3ff\n$"
  STDERR "write_reg: sending 9 register runs \\(2.55 s\\)\nwrite_reg: 9 register runs in 2.[5-9][0-9] s\n"
  LOG "^write 0x00 0x81\nwrite 0x01 0xb3\nwrite 0x02 0x10\nwrite 0x66 0x12 0x34 0x56 0x78\nwrite 0x28 0x12 0x34\nwrite 0x4b 0x00 0x3f 0x80\nwrite 0x4e 0xe4 0xff 0x40\nwrite 0x3b 0x82 0xb5\nwrite 0x3d 0x03 0xff\n$")
# --html adds one read_reg of all registers after the write, and says what
# read back as written.
tool_case(write_html_reads_back_once_and_draws_the_page
  ARGS -q write @FIXTURES@/configurations/good-config.json --html @WORK@/w.html
  EXIT 0
  STDOUT "w.html: register page of 26 registers written\nread back: 19 registers written, all read back as written\n$"
  LOG "write 0x3d 0x03 0xff\nread 0x80 -> 0x81\nread 0x80 -> 0x81\n(read 0x(8[1-9a-f]|9[0-9a-f]) -> 0x[0-9a-f]+\n)+$")
# write_reg does not read COMMon.b2: a 1 there is named, and bit 2 goes out 0.
tool_case(write_notes_a_field_write_reg_does_not_send
  ARGS -q write @FIXTURES@/configurations/config-common-b2.json EXIT 0
  STDERR "note: COMMon.b2 is not sent by write_reg \\(bit 2 of register 0x00 goes out as 0\\)"
  LOG "^write 0x00 0x80\n")
tool_case(write_unknown_field
  ARGS write @FIXTURES@/configurations/config-unknown-field.json EXIT 2 NOTHING_SENT
  STDERR "config-unknown-field.json:11: TXCFG: unknown field 'b3'")
tool_case(write_value_too_wide
  ARGS write @FIXTURES@/configurations/config-too-wide.json EXIT 2 NOTHING_SENT
  STDERR "config-too-wide.json:19: PHINCO: b15_0 65536 does not fit the field")
# Every bad value is told, a line each in the file's order, also after a
# number beyond any floating-point number.
tool_case(write_tells_every_bad_value
  ARGS write @FIXTURES@/configurations/config-every-bad-value.json EXIT 2 NOTHING_SENT
  STDERR "config-every-bad-value.json:4: TXCFG: b4_2 900 does not fit the field[^\n]*\n[^\n]*config-every-bad-value.json:7: FREQNCO: frequency must be a whole number \\(or a \"0x..\" string\\), not 1e400\n[^\n]*config-every-bad-value.json:8: PHINCO: b15_0 18446744073709551615 does not fit the field")
# A key given twice at any level names both lines; a number error names the
# record and field and shows the value as written.
tool_case(write_record_given_twice
  ARGS write @FIXTURES@/configurations/config-duplicate-record.json EXIT 2 NOTHING_SENT
  STDERR "config-duplicate-record.json:4: TXCFG is given twice \\(first at line 2\\)")
tool_case(write_field_given_twice
  ARGS write @FIXTURES@/configurations/config-duplicate-field.json EXIT 2 NOTHING_SENT
  STDERR "config-duplicate-field.json:3: TXCFG.b7 is given twice \\(first at line 2\\)")
tool_case(write_number_beyond_a_double
  ARGS write @FIXTURES@/configurations/config-number-overflow.json EXIT 2 NOTHING_SENT
  STDERR "config-number-overflow.json:2: PHINCO: b15_0 must be a whole number .*, not 1e400\n")
# Long text from the file is cut in messages, the parser's own too.
tool_case(write_long_string_is_cut
  ARGS write @FIXTURES@/configurations/config-long-string.json EXIT 2 NOTHING_SENT
  STDERR "config-long-string.json:2: PHINCO: b15_0 value 'a+\\.\\.\\. \\(2000 bytes\\)' is not a number"
  NOT_STDERR "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")
tool_case(write_long_broken_string_is_cut
  ARGS write @FIXTURES@/configurations/config-long-broken-string.json EXIT 2 NOTHING_SENT
  STDERR "config-long-broken-string.json:[0-9]+: not valid JSON: .*\\.\\.\\. \\([0-9]+ bytes\\)"
  NOT_STDERR "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb")
tool_case(write_number_beyond_64_bits
  ARGS write @FIXTURES@/configurations/config-beyond-64-bits.json EXIT 2 NOTHING_SENT
  STDERR "config-beyond-64-bits.json:2: FREQNCO: frequency 18446744073709551615 does not fit the field")
tool_case(write_missing_record
  ARGS write @FIXTURES@/configurations/config-missing-record.json EXIT 2 NOTHING_SENT
  STDERR "config-missing-record.json: no DAC_B_AUX record")
tool_case(write_not_json
  ARGS write @FIXTURES@/configurations/config-not-json.json EXIT 2 NOTHING_SENT
  STDERR "config-not-json.json:3: not valid JSON: ")
tool_case(write_unreadable_file
  ARGS write @WORK@/missing.json EXIT 2 NOTHING_SENT
  STDERR "cannot read configuration")
# Not "configuration written" when write_reg failed.
tool_case(write_failure_is_named
  ARGS -q --sim-fail 4:9 write @FIXTURES@/configurations/good-config.json EXIT 4
  STDERR "write_reg failed: FTCSPI status 9, EEPROM or device write error"
  NOT_STDOUT "written"
  LOG "write 0x66 0x12 0x34 0x56 0x78 \\(status 9\\)\nwrite 0x28")

# ---- state, library, command line -------------------------------------------
tool_case(reset_clears_the_state
  SETUP set TXCFG b7=1 ARGS --reset read TXCFG EXIT 0
  STDOUT "0x01 +TXCFG +0x00")
# A given handle is used as it is: nothing is opened or closed.
tool_case(state_keeps_handles_apart
  ENV VRXSIM_STRICT_HANDLES=0
  SETUP --handle 7 set TXCFG b7=1 ARGS --handle 0x8 read TXCFG EXIT 0
  DEVICE_LOG "^$"
  STDOUT "0x01 +TXCFG +0x00")
# The simulated FTCSPI refuses it at the open: nothing is sent.
tool_case(broken_state_file
  ARGS read EXIT 2 STATE broken-state STATE_UNCHANGED
  STDERR "could not be opened: FTCSPI status 3, device not opened \\(FTCSPI: Device not opened: state file .*state:1: ")
tool_case(library_that_cannot_be_loaded
  ARGS --library @WORK@/libnothing.so read EXIT 3 STATE_UNCHANGED
  STDERR "cannot load")
# One value per --sim-fail: the block after it is read's own argument.
tool_case(option_value_does_not_swallow_the_next_argument
  ARGS read --sim-fail 1:5 TXCFG EXIT 4
  STDERR "read_reg failed: FTCSPI status 5")
# --sim-fail as often as given, each its own transfer.
tool_case(sim_fail_may_be_given_twice
  ARGS -q --sim-fail 1:4 --sim-fail 3:2 apply @FIXTURES@/tables/good-table.csv EXIT 4
  STDERR "good-table.csv:3: row 0x01,0xb3: load_excel failed: FTCSPI status 4"
         "good-table.csv:5: row 0x4b,0x12: load_excel failed: FTCSPI status 2")
# An option's value that is another option is refused, not taken as a name.
tool_case(option_value_that_is_an_option_is_refused
  ARGS --sim-log --quiet read TXCFG EXIT 2 STATE seed-state STATE_UNCHANGED
  STDERR "--sim-log: needs a value, and --quiet is one of this tool's options")
tool_case(option_value_that_is_a_subcommand_option_is_refused
  ARGS read --sim-fail --all EXIT 2 STATE seed-state STATE_UNCHANGED
  STDERR "--sim-fail: needs a value, and --all is one of this tool's options")
tool_case(bad_sim_fail_option
  ARGS --sim-fail 0:4 read EXIT 2 STATE seed-state STATE_UNCHANGED STDERR "expected N:STATUS")
# A first word that names no command is said to be one, with the nearest
# command where one is near.
tool_case(unknown_command
  ARGS frobnicate x EXIT 2 STATE_UNCHANGED
  STDERR "unknown command 'frobnicate' \\(commands: apply read save set write demo devices doctor\\)\n"
  NOT_STDERR "did you mean|not expected")
tool_case(mistyped_command_names_the_nearest
  ARGS --sim aply x EXIT 2 STATE_UNCHANGED
  STDERR "unknown command 'aply' \\(commands: [^)]*\\); did you mean apply\\?")
# apply's --html needs --verify, which its help line says in words.
tool_case(apply_help_says_html_needs_verify_once
  ARGS apply --help EXIT 0
  STDOUT "--html FILE +with --verify: draw" NOT_STDOUT "Needs:")
tool_case(missing_table_argument
  ARGS apply EXIT 2 STDERR "TABLE is required" STATE_UNCHANGED)

# The demo uses a chip of its own: the user's state file is left alone.
tool_case(demo_tours_a_fresh_chip
  ARGS -q demo EXIT 0 STATE seed-state STATE_UNCHANGED
  STDOUT "TXCFG.b4_2: 9 was limited to 4"
         "verify: 6 registers written, all read back as written"
         "FREQNCO: sent 0x66 0x06 0x66 0x66 0x66"
         "0x01 +TXCFG +0xb3 +b7=1 b6=0 b5=1 b4_2=4 b1_0=3\n"
         "0x1d..0x1c +DAC_B_AUX +0x03 0xff +b15=0 b9_0=0x3ff\n"
         # The tool by its real path, not a name that may not be on PATH.
         "\nNext: [^\n]*[/\\]vrx5120(\\.exe)? --help")

# ---- adapters --------------------------------------------------------------
# Listing opens nothing; --probe opens and closes each adapter.
tool_case(devices_lists_without_opening
  ARGS devices EXIT 0 NOTHING_SENT
  STDOUT "^# +name +location\n0 +VRX5120 Sim A +0x101\n$"
  DEVICE_LOG "^$")
tool_case(devices_json_without_probe_cannot_tell
  ARGS devices --json EXIT 0 NOTHING_SENT
  STDOUT "\"can_open\": null,\n +\"status\": null"
  DEVICE_LOG "^$")
tool_case(devices_probe_lists_the_default_adapter
  ARGS devices --probe EXIT 0 NOTHING_SENT
  STDOUT "^# +name +location +can be opened\n0 +VRX5120 Sim A +0x101 +yes\n$"
  STDERR "probing: opening and closing each adapter"
  DEVICE_LOG "^open \"VRX5120 Sim A\"@0x00000101 -> 0x[0-9a-f]+\nclose 0x")
tool_case(devices_json_shows_one_in_use
  ENV "VRXSIM_ADAPTERS=Bench A@0x1011,Bench A@0x2021!busy"
  ARGS devices --probe --json EXIT 0 NOTHING_SENT
  STDOUT "\"index\": 1,\n +\"name\": \"Bench A\",\n +\"location\": 8225,\n +\"device\": \"Bench A@0x2021\",\n +\"can_open\": false,\n +\"status\": 27,\n +\"status_text\": \"FTCSPI status 27, device in use \\(FTCSPI: Device in use: another program has adapter Bench A@0x2021 open"
         "\"device\": \"Bench A@0x1011\",\n +\"can_open\": true"
  DEVICE_LOG "open \"Bench A\"@0x00002021 status 27\n")
tool_case(devices_none
  ENV VRXSIM_ADAPTERS=none ARGS devices EXIT 6 NOTHING_SENT
  STDERR "no FTCSPI adapter found: plug the board's adapter in")
# FTCSPI's own text of a status stands beside the tool's name for it.
tool_case(devices_on_a_vendor_like_ftcspi
  VENDOR ENV "VRXSIM_ADAPTERS=A@1!busy,B@2"
  ARGS devices --probe EXIT 0
  STDOUT "0 +A +0x1 +no: FTCSPI status 27, device in use \\(FTCSPI: status 27 of the vendor-like FTCSPI\\)\n1 +B +0x2 +yes\n"
  STDERR "FTCSPI library: .*vendor-like-ftcspi")

# FT2232H and FT4232H channels, listed by FTCSPI's high-speed functions
# after the plain entries (whose indices stay), opened by them, clocked from
# 60 MHz; with the vendor's decorated names too.
set(plain_and_dual
    "VRXSIM_ADAPTERS=Bench A@0x1011,FT2232H:Dual RS232-HS@0x2031")
tool_case(devices_lists_high_speed_channels_after_the_plain_ones
  ENV "${plain_and_dual}" ARGS devices EXIT 0 NOTHING_SENT
  STDOUT "^# +name +location\n0 +Bench A +0x1011\n1 +Dual RS232-HS A +0x2031\n2 +Dual RS232-HS B +0x2032\n$")
tool_case(devices_json_tells_channel_type_and_bus_path
  ENV "${plain_and_dual}" ARGS devices --json EXIT 0 NOTHING_SENT
  STDOUT "\"device\": \"Bench A@0x1011\",\n( +\"[a-z_]+\": null,\n)+ +\"high_speed\": false,\n +\"channel\": \"A\",\n +\"device_type\": null,\n +\"bus_path\": \"sim-0x1011\""
         "\"high_speed\": true,\n +\"channel\": \"B\",\n +\"device_type\": \"FT2232H\",\n +\"bus_path\": \"sim-0x2031\"")
tool_case(devices_probe_opens_a_channel_as_high_speed
  VENDOR ENV "${plain_and_dual}" ARGS devices --probe EXIT 0 NOTHING_SENT
  STDOUT "2 +Dual RS232-HS B +0x2032 +yes\n")
tool_case(device_opens_a_high_speed_channel_at_its_clock
  ENV "${plain_and_dual}" ARGS --device "#2" set TXCFG b7=1 EXIT 0
  STDERR "adapter Dual RS232-HS B@0x2032 open, SPI clock 1000000 Hz \\(divisor 29\\)"
  DEVICE_LOG "^open \"Dual RS232-HS B\"@0x00002032 -> 0x[0-9a-f]+\ninit 0x[0-9a-f]+ divisor 29\nclose 0x[0-9a-f]+\n$")

# Without --device: channel A when every entry is a channel of one adapter
# (one bus path), said on stderr; never when the FTCSPI cannot tell, or for
# two adapters.
tool_case(channels_of_one_adapter_take_channel_a
  ENV "VRXSIM_ADAPTERS=FT2232H:Dual RS232-HS@0x2031" ARGS -q read TXCFG EXIT 0
  STDERR "^vrx5120: using channel A of the adapter at sim-0x2031 \\(Dual RS232-HS A@0x2031\\); --device 'Dual RS232-HS B@0x2032' for channel B\n"
  # The only line of the tool's (under valgrind its own report may follow).
  NOT_STDERR "\nvrx5120: "
  DEVICE_LOG "^open \"Dual RS232-HS A\"@0x00002031 -> ")
tool_case(channels_on_an_ftcspi_that_cannot_tell_need_a_device
  VENDOR ENV "VRXSIM_ADAPTERS=FT2232H:Dual RS232-HS@0x2031" ARGS read TXCFG
  EXIT 2 NOTHING_SENT
  STDERR "2 FTCSPI adapters found; choose one with --device:\n  #0  Dual RS232-HS A@0x2031\n  #1  Dual RS232-HS B@0x2032\n")
tool_case(channels_of_two_adapters_need_a_device
  ENV "VRXSIM_ADAPTERS=FT2232H:One@0x10,FT4232H:Two@0x20" ARGS read TXCFG
  EXIT 2 NOTHING_SENT STDERR "4 FTCSPI adapters found; choose one")

# Opened by index, name or name@location; the registers stay with the
# adapter from run to run, whichever way it is named.
set(two_benches "VRXSIM_ADAPTERS=Bench A@0x1011,Bench B@0x2021")
tool_case(open_by_index_opens_initialises_and_closes
  ENV "${two_benches}"
  ARGS --device "#1" set TXCFG b7=1 EXIT 0
  STDERR "adapter Bench B@0x2021 open, SPI clock 1000000 Hz \\(divisor 5\\)"
  DEVICE_LOG "^open \"Bench B\"@0x00002021 -> 0x[0-9a-f]+\ninit 0x[0-9a-f]+ divisor 5\nclose 0x[0-9a-f]+\n$")
tool_case(open_by_name_sees_what_the_index_wrote
  ENV "${two_benches}"
  SETUP --device "#1" set TXCFG b7=1 ARGS --device "Bench B" read TXCFG EXIT 0
  STDOUT "0x01 +TXCFG +0x80")
tool_case(another_adapter_keeps_its_own_registers
  ENV "${two_benches}"
  SETUP --device "#1" set TXCFG b7=1 ARGS --device "Bench A" read TXCFG EXIT 0
  STDOUT "0x01 +TXCFG +0x00")
tool_case(open_by_name_at_location_among_same_names
  ENV VRXSIM_ADAPTERS=2
  SETUP --device "VRX5120 Sim A@0x201" set TXCFG b7=1
  ARGS --device "#1" read TXCFG EXIT 0
  STDOUT "0x01 +TXCFG +0x80"
  DEVICE_LOG "^open \"VRX5120 Sim A\"@0x00000201 -> ")
tool_case(name_of_several_adapters_asks_for_the_location
  ENV VRXSIM_ADAPTERS=2 ARGS --device "VRX5120 Sim A" read TXCFG
  EXIT 2 NOTHING_SENT
  STDERR "2 adapters are named 'VRX5120 Sim A'; add @location:\n  #0  VRX5120 Sim A@0x101\n  #1  VRX5120 Sim A@0x201\n")
tool_case(several_adapters_without_device_are_listed
  ENV VRXSIM_ADAPTERS=2 ARGS read TXCFG EXIT 2 NOTHING_SENT
  STDERR "2 FTCSPI adapters found; choose one with --device:\n  #0  VRX5120 Sim A@0x101\n  #1  VRX5120 Sim A@0x201\n"
  DEVICE_LOG "^$")
tool_case(no_adapter
  ENV VRXSIM_ADAPTERS=none ARGS read TXCFG EXIT 6 NOTHING_SENT
  STDERR "no FTCSPI adapter found: plug the board's adapter in")
tool_case(no_adapter_of_that_name
  ARGS --device "Bench C" read TXCFG EXIT 6 NOTHING_SENT
  STDERR "no adapter 'Bench C'; FTCSPI lists:\n  #0  VRX5120 Sim A@0x101\n")
tool_case(no_adapter_of_that_index
  ARGS --device "#1" read TXCFG EXIT 6 NOTHING_SENT STDERR "no adapter #1; ")
tool_case(device_choice_without_index
  ARGS --device "#one" read TXCFG EXIT 2 NOTHING_SENT
  STDERR "--device #one: '#' takes an adapter's index")
tool_case(handle_or_device_not_both
  ARGS --handle 1 --device "#0" read TXCFG EXIT 2 NOTHING_SENT
  STDERR "give one or the other")
tool_case(adapter_in_use_is_named
  ENV "VRXSIM_ADAPTERS=Bench A@0x1011!busy" ARGS read TXCFG EXIT 6 NOTHING_SENT
  STDERR "adapter Bench A@0x1011 is in use: FTCSPI status 27, device in use \\(FTCSPI: Device in use: another program has adapter Bench A@0x1011 open \\(!busy in VRXSIM_ADAPTERS\\)\\)"
  DEVICE_LOG "^open \"Bench A\"@0x00001011 status 27\n$")
# Listed, then unplugged before the open.
tool_case(adapter_gone_between_list_and_open
  ENV "VRXSIM_ADAPTERS=Bench A@0x1011!unplugs" ARGS read TXCFG EXIT 6 NOTHING_SENT
  STDERR "adapter Bench A@0x1011 is gone \\(unplugged since it was listed\\?\\): FTCSPI status 2, device not found")
tool_case(failed_initialisation_closes_the_adapter
  ENV "VRXSIM_ADAPTERS=A@1!nosync" ARGS set TXCFG b7=1 EXIT 4 NOTHING_SENT
  STDERR "initialising adapter A@0x1 failed: FTCSPI status 21, failed to synchronize device MPSSE"
  DEVICE_LOG "init 0x[0-9a-f]+ divisor 5 status 21\nclose 0x[0-9a-f]+\n$")
tool_case(failed_transfer_closes_the_adapter
  ARGS --sim-fail 1:4 set TXCFG b7=1 EXIT 4
  STDERR "TXCFG failed: FTCSPI status 4, I/O error"
  DEVICE_LOG "\nclose 0x[0-9a-f]+\n$")
# A transfer on a handle nobody opened: FTCSPI's status 1, named.
tool_case(handle_nobody_opened_is_named
  ARGS --handle 7 set TXCFG b7=1 EXIT 4
  STDERR "TXCFG failed: FTCSPI status 1, invalid handle"
  DEVICE_LOG "^$")

# --spi-clock: the fastest clock FTCSPI offers that is not above it
# (12 MHz / ((1 + divisor) * 2)); ASKED:DIVISOR:HZ.
foreach(clock IN ITEMS 1M:5:1000000 10M:0:6000000 2500000:2:2000000
                       500k:11:500000 92:65217:91)
  string(REPLACE ":" ";" clock "${clock}")
  list(GET clock 0 asked)
  list(GET clock 1 divisor)
  list(GET clock 2 hz)
  tool_case(spi_clock_${asked}
    ARGS --spi-clock ${asked} read TXCFG EXIT 0
    STDERR "SPI clock ${hz} Hz \\(divisor ${divisor}\\)"
    DEVICE_LOG "\ninit 0x[0-9a-f]+ divisor ${divisor}\n")
endforeach()
tool_case(spi_clock_below_the_slowest
  ARGS --spi-clock 91 read TXCFG EXIT 2 NOTHING_SENT
  STDERR "--spi-clock 91: the slowest SPI clock is 91.55 Hz \\(divisor 65535\\)"
  DEVICE_LOG "^$")
tool_case(spi_clock_not_a_clock
  ARGS --spi-clock fast read TXCFG EXIT 2 NOTHING_SENT
  STDERR "--spi-clock fast: expected a clock in Hz")
# Above 32 bits, in any spelling: the limit is said.
foreach(asked 5000000000 5000M 99999999999999999999999)
  tool_case(spi_clock_above_32_bits_${asked}
    ARGS --spi-clock ${asked} read TXCFG EXIT 2 NOTHING_SENT
    STDERR "--spi-clock ${asked}: above 4294967295 Hz, the highest clock request FTCSPI takes")
endforeach()

# A vendor-like FTCSPI, with no control API: the same opening and closing,
# its own texts beside the tool's names.
tool_case(vendor_like_ftcspi_opens_sends_and_closes
  VENDOR ARGS set TXCFG b7=1 EXIT 0
  STDOUT "TXCFG: sent 0x01 0x80"
  DEVICE_LOG "^open \"VRX5120 Sim A\"@0x00000101 -> 0x[0-9a-f]+\ninit 0x[0-9a-f]+ divisor 5\nclose 0x[0-9a-f]+\n$")
tool_case(vendor_like_ftcspi_in_use
  VENDOR ENV "VRXSIM_ADAPTERS=A@1!busy" ARGS read TXCFG EXIT 6
  STDERR "adapter A@0x1 is in use by another program: FTCSPI status 27, device in use \\(FTCSPI: status 27 of the vendor-like FTCSPI\\)")
tool_case(vendor_like_ftcspi_refuses_a_handle_it_never_gave
  VENDOR ARGS --handle 7 set TXCFG b7=1 EXIT 4
  STDERR "TXCFG failed: FTCSPI status 1, invalid handle \\(FTCSPI: status 1 of the vendor-like FTCSPI\\)")

# ---- which FTCSPI ---------------------------------------------------------
# --sim, and what implies it, with --ftcspi: refused before anything loads.
tool_case(sim_with_ftcspi_is_refused
  ARGS --sim --ftcspi @WORK@/other.so read TXCFG EXIT 2 NOTHING_SENT
  STDERR "--sim runs on the simulated chip, and --ftcspi chooses another FTCSPI: give one or the other")
tool_case(state_with_ftcspi_is_refused
  ARGS --ftcspi @WORK@/other.so read TXCFG EXIT 2 NOTHING_SENT
  STDERR "--state runs on the simulated chip, and --ftcspi chooses another FTCSPI")
tool_case(demo_with_ftcspi_is_refused
  ARGS --ftcspi @WORK@/other.so demo EXIT 2 NOTHING_SENT
  STDERR "runs on the simulated chip, and --ftcspi chooses another FTCSPI")
# doctor's checks pass on the simulated chip, but its last line says that
# no adapter was checked and how to reach one here; without an FTCSPI its
# to-do says what applies on this platform only (run_case.cmake knows the
# platform by the tool's file name).
if(TOOL MATCHES "[.]exe$")
  set(real_adapter "put the vendor's FTCSPI.dll beside VRX5120.dll")
  set(missing_ftcspi FTCSPI.dll)
  set(other_platform "libftdi1")
else()
  set(real_adapter "give --ftcspi [^\n]*ftdi/libFTCSPI.so, the FTCSPI on libftdi1")
  set(missing_ftcspi libFTCSPI.so)
  set(other_platform "FTCSPI.dll")
endif()
tool_case(doctor_on_the_simulated_chip_says_no_adapter_was_checked
  ARGS doctor EXIT 0
  STDOUT "\nevery check passed on the simulated chip; no adapter was checked: for a real adapter ${real_adapter}[^\n]*\n$")
tool_case(doctor_without_ftcspi_says_what_applies_here VENDOR
  ARGS --ftcspi @WORK@/none/${missing_ftcspi} doctor EXIT 3
  STDOUT "\nto do: choose an FTCSPI library with --ftcspi PATH[^\n]*; for a real adapter ${real_adapter}"
  NOT_STDOUT "${other_platform}")

# Where an adapter is opened, the FTCSPI it is opened through.
tool_case(opening_names_the_ftcspi
  ARGS --sim read TXCFG EXIT 0
  STDERR "vrx5120: FTCSPI library: [^\n]*FTCSPI[^\n]* \\(the simulated chip\\)\nvrx5120: adapter VRX5120 Sim A@0x101 open")
tool_case(vendor_like_opening_names_the_ftcspi VENDOR
  ARGS read TXCFG EXIT 0
  STDERR "vrx5120: FTCSPI library: [^\n]*vendor-like-ftcspi[^\n]*\nvrx5120: adapter"
  NOT_STDERR "the simulated chip")
# The help says which FTCSPI the tool uses and how to choose; in the build
# tree the simulated chip beside the library.
tool_case(help_says_which_ftcspi
  ARGS --help EXIT 0 STATE_UNCHANGED
  STDOUT "FTCSPI library: --ftcspi PATH, else \\$VRX5120_FTCSPI, else the one"
         "--sim uses the simulated chip of this build or install"
         "not Python's\nsimulated=True, a private chip of one process"
         "Here by default: the simulated chip, "
  NOT_STDOUT "by default on the simulated chip")
