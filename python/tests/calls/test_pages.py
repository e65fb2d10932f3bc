"""Register pages from Python: read_all, apply and write_configuration with
html=, drawn by the core as the tool's read, apply --verify and write
--html draw them."""

import re

import pytest

import vrx5120

ROW = re.compile(r'<tr id="r(0x[0-9a-f]{2})"( class="differs")?>')
# write_reg's nine records, every field 0 but TXCFG.b4_2 (limited to 4).
BLOCKS = ["COMMon", "TXCFG", "PLLCFG", "FREQNCO", "PHINCO", "DAC_A_CFG", "DAC_B_CFG", "DAC_A_AUX", "DAC_B_AUX"]
CONFIGURATION = {name: {"b4_2": 9} if name == "TXCFG" else {} for name in BLOCKS}


def rows(page):
    """Register -> whether its row is marked as reading back otherwise."""
    return {m.group(1): bool(m.group(2)) for m in ROW.finditer(page.read_text())}


def test_read_all_draws_every_register_it_read(vrx5120_sim, tmp_path):
    vrx5120_sim.set_registers(bytes(range(0x80, 0xA0)))
    page = tmp_path / "read.html"
    values = vrx5120_sim.chip.read_all(html=page)
    assert rows(page) == {f"{a:#04x}": False for a in values}
    text = page.read_text()
    assert '<td class="byte">0x81</td>' in text and "<script" not in text
    assert "a private simulated chip of this process" in text


def test_apply_draws_the_register_that_did_not_take(vrx5120_sim, tmp_path):
    vrx5120_sim.fail(2, 4)
    page = tmp_path / "verify.html"
    with pytest.raises(vrx5120.CallFailed):
        vrx5120_sim.chip.apply([(0x01, 0xB3), (0x0B, 0x12)], html=page)
    assert [a for a, marked in rows(page).items() if marked] == ["0x0b"]
    assert '0x12<span class="wrote">differs</span>' in page.read_text()


def test_write_configuration_reads_back_once_and_draws_what_went_out(vrx5120_sim, tmp_path):
    page = tmp_path / "write.html"
    result = vrx5120_sim.chip.write_configuration(CONFIGURATION, html=page)
    # write_reg's nine transfers, then one read_reg of all registers.
    reads = [c.command for c in vrx5120_sim.log if c.kind == "read"]
    assert len(reads) == 27 and reads[0] == 0x80
    assert result.read_back[0x01] == 0x10
    assert not any(rows(page).values()) and len(rows(page)) == 26
    assert "all read back as written" in page.read_text()


@pytest.mark.parametrize(
    "call",
    [
        lambda chip, page: chip.read_all(html=page),
        lambda chip, page: chip.apply([(0x01, 0xB3)], html=page),
        lambda chip, page: chip.write_configuration(CONFIGURATION, html=page),
    ],
    ids=["read_all", "apply", "write_configuration"],
)
def test_a_page_that_cannot_be_written_is_refused_before_anything_is_sent(vrx5120_sim, tmp_path, call):
    with pytest.raises(vrx5120.FileRefused, match=r"cannot write register page .*: it is a folder"):
        call(vrx5120_sim.chip, tmp_path)
    assert list(vrx5120_sim.log) == []


def test_apply_draws_a_page_only_with_verify(vrx5120_sim, tmp_path):
    with pytest.raises(ValueError, match="html= draws the read-back of verify"):
        vrx5120_sim.chip.apply([(0x01, 0xB3)], verify=False, html=tmp_path / "p.html")
    assert list(vrx5120_sim.log) == []
