Strict

Global FromHelper
