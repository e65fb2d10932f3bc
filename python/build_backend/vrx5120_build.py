"""A build backend for the pure-Python vrx5120 package (PEP 517, PEP 660).

It needs only the standard library, so that pip builds the package without
fetching a backend: a wheel is the package's files plus the metadata from
pyproject.toml's [project] table.
"""

from __future__ import annotations

import base64
import hashlib
import io
import tarfile
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PACKAGE = "vrx5120"
CHECKOUT_FILE = "checkout.txt"
TAG = "py3-none-any"


def _project() -> dict:
    text = (ROOT / "pyproject.toml").read_text("utf-8")
    try:
        import tomllib
    except ImportError:  # Python before 3.11
        import tomli as tomllib  # type: ignore[no-redef]
    return tomllib.loads(text)["project"]


def _metadata(project: dict) -> str:
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {project['name']}",
        f"Version: {project['version']}",
        f"Summary: {project['description']}",
        f"Requires-Python: {project['requires-python']}",
        f"License: {project['license']['text']}",
    ]
    readme = ROOT / project.get("readme", "README.md")
    text = "\n" + readme.read_text("utf-8") if readme.is_file() else ""
    if text:
        lines.append("Description-Content-Type: text/markdown")
    return "\n".join(lines) + "\n" + text


def _entry_points(project: dict) -> str:
    out = []
    for group, entries in project.get("entry-points", {}).items():
        out.append(f"[{group}]")
        out.extend(f"{name} = {target}" for name, target in entries.items())
        out.append("")
    return "\n".join(out)


def _dist_info(project: dict) -> str:
    return f"{project['name']}-{project['version']}.dist-info"


def _package_files():
    for path in sorted((ROOT / PACKAGE).rglob("*")):
        if (
            path.is_file()
            and "__pycache__" not in path.parts
            and path.suffix != ".pyc"
            and path.name != CHECKOUT_FILE
        ):
            yield path.relative_to(ROOT).as_posix(), path.read_bytes()


def _write_wheel(wheel_directory: str, files) -> str:
    project = _project()
    info = _dist_info(project)
    name = f"{project['name']}-{project['version']}-{TAG}.whl"
    files = list(files) + [
        (f"{info}/METADATA", _metadata(project).encode()),
        (f"{info}/WHEEL", f"Wheel-Version: 1.0\nGenerator: vrx5120_build\nRoot-Is-Purelib: true\nTag: {TAG}\n".encode()),
        (f"{info}/entry_points.txt", _entry_points(project).encode()),
        (f"{info}/top_level.txt", f"{PACKAGE}\n".encode()),
    ]
    record = []
    with zipfile.ZipFile(Path(wheel_directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for arcname, data in files:
            wheel.writestr(zipfile.ZipInfo(arcname, (1980, 1, 1, 0, 0, 0)), data)
            digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
            record.append(f"{arcname},sha256={digest},{len(data)}")
        record.append(f"{info}/RECORD,,")
        wheel.writestr(zipfile.ZipInfo(f"{info}/RECORD", (1980, 1, 1, 0, 0, 0)), "\n".join(record) + "\n")
    return name


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def get_requires_for_build_editable(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    # Built from a checkout: the installed package finds that checkout's
    # build tree as the package in the checkout itself does.
    files = list(_package_files())
    if (ROOT.parent / "api" / "VRX5120.h").is_file():
        files.append((f"{PACKAGE}/{CHECKOUT_FILE}", f"{ROOT.parent}\n".encode()))
    return _write_wheel(wheel_directory, files)


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    # The package is imported from this folder.
    return _write_wheel(wheel_directory, [(f"{PACKAGE}_editable.pth", f"{ROOT}\n".encode())])


def build_sdist(sdist_directory, config_settings=None):
    project = _project()
    base = f"{project['name']}-{project['version']}"
    name = f"{base}.tar.gz"
    with tarfile.open(Path(sdist_directory) / name, "w:gz") as sdist:
        for path in ["pyproject.toml", "README.md", "build_backend/vrx5120_build.py"]:
            if (ROOT / path).is_file():
                sdist.add(ROOT / path, f"{base}/{path}")
        for arcname, _data in _package_files():
            sdist.add(ROOT / arcname, f"{base}/{arcname}")
        pkg_info = _metadata(project).encode()
        entry = tarfile.TarInfo(f"{base}/PKG-INFO")
        entry.size = len(pkg_info)
        sdist.addfile(entry, io.BytesIO(pkg_info))
    return name
