"""The bindings to the C libraries: the library and its register
description, the records as ctypes structures, FTCSPI's statuses, the
front-end core, and the link-map namespaces of further FTCSPIs."""
