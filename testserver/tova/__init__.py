"""The TOVA test server: SOAP services, HTTP paths and a control path."""
