"""Inputs and files: configurations, register tables and values read and
checked through the core, and files replaced whole."""
